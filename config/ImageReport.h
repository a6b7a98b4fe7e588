#pragma once
// A memory image described in plain words, field by field, for people and scripts.

#include "config/ConfigImage.h"

#include <string>
#include <vector>

namespace tarvik::config {

struct ReportItem
{
    std::string name;
    std::string value;
};

struct ReportGroup
{
    std::string title;
    std::vector<ReportItem> items;
};

// `DataBuf` as the image holds it, no section repaired.
DataBuf dataBufOf(const DeviceImage& image);

// Every field of every section as stored, each section's check status, the storage kind.
std::vector<ReportGroup> describeImage(const DeviceImage& image);

// One field that two reports show differently; a field that one report lacks has an empty
// `before` or `after`.
struct ReportChange
{
    std::string group;
    std::string name;
    std::string before;
    std::string after;
    bool operator==(const ReportChange&) const = default;
};

// The fields of `before` and `after` (matched by group title and field name) whose values differ,
// in the order of `before`, then the fields only `after` has, in its order.
std::vector<ReportChange> compareReports(const std::vector<ReportGroup>& before,
                                         const std::vector<ReportGroup>& after);

} // namespace tarvik::config

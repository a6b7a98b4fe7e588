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

} // namespace tarvik::config

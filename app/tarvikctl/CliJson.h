#pragma once
// tarvikctl's --json output: objects built from the same values as the text, with numbers as
// numbers, switches as booleans and lists as arrays. Every document carries "format": 1; a change
// that breaks a script's reading raises it. The README lists each command's fields.
#include "app/tarvikctl/CliCommand.h"
#include "config/ConfigFields.h"
#include "config/ConfigImage.h"
#include "macros/MacroCode.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <string>

namespace tarvik::cli {

using Json = nlohmann::ordered_json;

constexpr int kJsonFormat = 1;

// Writes `document` with "format" first; text that is no UTF-8 comes out with U+FFFD in its place.
void printJson(Session& session, const Json& document);

// "00FF00".
std::string colourHex(config::Rgb colour);
// A button code: {"code": "01080002", "class": 1, "bytes": [8, 0, 2], "name": "Backward"}.
Json buttonCodeJson(const config::ButtonCode& code, const std::string& name);
// A macro's steps, each an object: {"kind": "delay", "ms": 50}, {"kind": "press" | "release",
// "key": "A", "code": "8204"}, {"kind": "move", "x": 5, "y": -5}, {"kind": "repeat_start",
// "count": 10}, {"kind": "repeat_stop"}.
Json macroStepsJson(std::span<const std::uint8_t> code, const macros::UsageNamer& usageName);
// Breathing: {"lower", "upper", "lower_delay", "upper_delay", "step_delay"}.
Json breathingJson(const config::Breathing& breathing);
// The fields of a memory image, as `config::describeImage` lists them.
Json imageJson(const config::DeviceImage& image);

} // namespace tarvik::cli

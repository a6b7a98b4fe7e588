/*
 * Keeps the shell's decisions free of windows and devices so that each works on plain values: the
 * polling verdict on interface counts, the identity check of a mouse, the register bytes a profile
 * button sends, the hidden-mode click counter and password check, and the code text of each
 * button. Only `hiddenModeDoubleClick` changes state.
 */
#include "window/ShellRules.h"

#include <algorithm>

namespace tarvik::shell {

PollVerdict judgeInterfaceCounts(std::span<const CountPass> passes, int lastCount)
{
    if (passes.empty())
        return {CountChange::None, lastCount};
    // Stable passes need not be consecutive or include the last pass. For example, passes
    // (3,3),(3,4),(4,4),(4,4),(4,4) with `lastCount` 3 give 4 stable passes and count 4, so the
    // verdict is Grew with 4.
    const auto stable = std::count_if(passes.begin(), passes.end(),
                                      [](const CountPass& pass) { return pass.first == pass.second; });
    const int count = passes.back().first;
    if (count == lastCount || stable < kStablePassesNeeded)
        return {CountChange::None, lastCount};
    return {count < lastCount ? CountChange::Dropped : CountChange::Grew, count};
}

Identity checkStorageKind(const device::DeviceQueryResult& answer,
                          std::optional<config::StorageKind> expected)
{
    if (!answer.ok)
        return Identity::QueryRefused;
    const auto kind = answer.storageKind();
    if (!kind)
        return Identity::QueryInvalid;
    if (expected && *kind != *expected)
        return Identity::KindMismatch;
    return Identity::Accepted;
}

bool identityAccepted(std::span<const std::uint8_t> extended, const ShellState& state)
{
    if (extended.size() < 2)
        return false;
    // Either pair is accepted, and fewer than two bytes never are.
    const bool expected = extended[0] == state.expectedVendorNo && extended[1] == state.expectedProductNo;
    const bool reserve = extended[0] == state.reserveVendorNo && extended[1] == state.reserveProductNo;
    return expected || reserve;
}

std::array<RegisterByte, 5> profileSelectWrites(int profile, int beEnable)
{
    // Values for the addresses 167, 168, 169, 170 and 164 per profile; kEffectOption stands for the
    // button-effect option (1 when "BE_Enable" is 1, else 0).
    constexpr int kEffectOption = -1;
    static constexpr std::array<std::uint8_t, 5> kAddresses = {167, 168, 169, 170, 164};
    static constexpr std::array<std::array<int, 5>, 3> kValues = {{
        {kEffectOption, 0, 0, 0, 0x00}, // "Office Mode"
        {4, 15, 0, 32, 0xF1},           // "Game Mode"
        {kEffectOption, 0, 0, 0, 0x02}, // "Third Mode"
    }};
    // The profile is clamped, so 0 acts as profile 1 and 5 as profile 3.
    const auto& values = kValues[static_cast<std::size_t>(std::clamp(profile, 1, 3) - 1)];
    std::array<RegisterByte, 5> writes{};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // Any `beEnable` other than 1, unset values included, writes 0.
        const int value = values[i] == kEffectOption ? (beEnable == 1 ? 1 : 0) : values[i];
        writes[i] = {kAddresses[i], static_cast<std::uint8_t>(value)};
    }
    return writes;
}

HiddenStep hiddenModeDoubleClick(ShellState& state)
{
    if (state.hiddenMode) {
        state.hiddenMode = false;
        return HiddenStep::Leave;
    }
    ++state.hiddenClickCount;
    // The counter is never reset here, so every fifth double-click (5th, 10th, ...) asks for the
    // password. A click that leaves hidden mode is not counted.
    return state.hiddenClickCount % 5 == 0 ? HiddenStep::AskPassword : HiddenStep::Wait;
}

Unlock passwordUnlock(std::string_view password, HiddenGate gate)
{
    if (password == "RuvidoVav")
        return Unlock::HiddenMode;
    // The second password unlocks only from the key page; on the gun page it unlocks nothing.
    if (password == "VhrabuCvbAHQ" && gate == HiddenGate::KeyPage)
        return Unlock::HiddenModeAndEngineer;
    return Unlock::Nothing;
}

CodeTexts codeTextsOf(const config::DataBuf& dataBuf)
{
    CodeTexts texts;
    for (int profile = 1; profile <= config::kProfileCount; ++profile)
        for (int button = 1; button <= config::kButtonCount; ++button)
            texts.buttons[static_cast<std::size_t>((profile - 1) * config::kButtonCount + button - 1)] =
                config::buttonCodeText(config::readCode(dataBuf, config::buttonOffset(profile, button)));
    for (int n = 1; n <= config::kComboKeyCount; ++n)
        texts.comboKeys[static_cast<std::size_t>(n - 1)] =
            config::buttonCodeText(config::readCode(dataBuf, config::comboKeyOffset(n)));
    return texts;
}

} // namespace tarvik::shell

// Splitting a memory image read from a mouse or a profile file: the first byte picks the storage
// kind, the rest is the image (cut or zero-padded to the kind's size).
#include "config/ConfigImage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::config;
    if (size == 0)
        return 0;
    const StorageKind kind = data[0] & 1 ? StorageKind::Flash : StorageKind::I2C;
    DeviceImage image{kind, std::vector<std::uint8_t>(data + 1, data + size)};
    image.bytes.resize(memorySize(kind), 0);
    BuilderInputs inputs;
    inputs.deviceKind = kind;
    inputs.packageItem = data[0] >> 1 & 3;
    ConfigState state;
    (void)SplitImage(image, inputs, state);
    for (Section section :
         {Section::Vendor, Section::User, Section::Profile1, Section::Profile2, Section::Profile3})
        if (!sectionValid(state.dataBuf, section))
            std::abort(); // a damaged section is rebuilt and sealed
    DeviceImage joined = image;
    JoinImage(state, joined);
    return 0;
}

#pragma once
// `tarvikctl doctor`: why the mouse cannot be used, and the commands that fix it.
#include "app/tarvikctl/CliCommand.h"
#include "device/doctor/Doctor.h"

namespace tarvik::cli {

// Diagnoses the system under `system.root` for the program's USB ids and prints the report (text or
// JSON). Returns 0 when the mouse is usable, 1 otherwise.
int runDoctor(const device::DoctorSystem& system, Session& session);

} // namespace tarvik::cli

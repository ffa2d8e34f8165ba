// Reading a scenario: its text or its file, line by line through the scenario language, within
// the limits; any mistake names the file and the line.
#pragma once

#include <string>

#include "core/scenario.h"

namespace sim {

// Reads a scenario's text, NAME naming it in messages. It may play no frame: a snippet that sets
// up a world is one.
Scenario parseScenario(const std::string& name, const std::string& text);
// Reads a scenario file's text: as parseScenario, and refused as well if it plays no frame.
Scenario parseScenarioFile(const std::string& name, const std::string& text);
// Reads the scenario file at PATH, refusing a folder and a file that cannot be read.
Scenario loadScenario(const std::string& path);

}  // namespace sim

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "FuzzInput.h"
#include "MemoryFileSystem.h"

namespace orvetto::fuzz {

// Scheme files from the input until it ends: each is a kind byte (bit 0: ".color" is added to
// the name), the name and the content as blocks. Names no folder can hold are left out.
void PutSchemeFiles(FuzzInput& input, MemoryFileSystem& fileSystem);

// The schemes of the folder that the program can load again: a ".color" file whose name, not
// empty, comes back unchanged from the settings record that stores it. Sorted.
std::vector<std::string> LoadableSchemes(MemoryFileSystem& fileSystem);

}  // namespace orvetto::fuzz

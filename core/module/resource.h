// Resources carried by an executable: payloads appended to its file, with a
// directory at the very end (entries of type, id, offset and size, then the
// entry count and a magic word).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t RESOURCE_RCDATA = 10;
constexpr uint32_t PROGRAM_RESOURCE_ID = 1111;

struct Resource {
  uint32_t type;
  uint32_t id;
  std::vector<uint8_t> data;
};

// Reads the resource of that type and id from the file; false when the file
// carries none or its directory does not fit the file.
bool readResource(const std::string& path, uint32_t type, uint32_t id, std::vector<uint8_t>& data);

// Writes `out`: the bytes of `executable` without any resources it carried,
// followed by the given resources.
bool writeWithResources(const std::string& executable, const std::string& out,
                        const std::vector<Resource>& resources, std::string& error);

#include "tools/rescomp/writer.h"

#include <cstdio>

namespace rescomp {
namespace {

constexpr size_t kBytesPerLine = 12;

std::string ArrayName(size_t index) {
  return "kResource" + std::to_string(index);
}

void AppendArray(std::string& out, size_t index, const std::vector<uint8_t>& bytes) {
  // An empty resource still needs an address of its own: the table ends at a null one.
  out += "const unsigned char " + ArrayName(index) + "[" +
         std::to_string(bytes.empty() ? 1 : bytes.size()) + "] = {";
  if (bytes.empty()) out += "0";
  for (size_t i = 0; i < bytes.size(); ++i) {
    out += i % kBytesPerLine == 0 ? "\n    " : " ";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X,", bytes[i]);
    out += hex;
  }
  out += "};\n";
}

// Make's escapes for file names: spaces and '#' with a backslash, '$' doubled.
std::string MakeEscaped(const std::string& path) {
  std::string escaped;
  for (char c : path) {
    if (c == ' ' || c == '#') escaped += '\\';
    if (c == '$') escaped += '$';
    escaped += c;
  }
  return escaped;
}

}  // namespace

std::string ResourceSource(const CompiledScript& script, const std::string& scriptName) {
  std::string out = "// Resources compiled by rescomp from " + scriptName + ". Do not edit.\n";
  out += "#include \"platform/os2/os2ext.h\"\n\nnamespace {\n\n";
  for (size_t i = 0; i < script.resources.size(); ++i)
    AppendArray(out, i, script.resources[i].bytes);
  out += "\n}  // namespace\n\n";
  out += "extern \"C\" __attribute__((visibility(\"default\"))) const Os2ResourceEntry\n";
  out += "    Os2ModuleResources[] = {\n";
  for (size_t i = 0; i < script.resources.size(); ++i) {
    const Resource& resource = script.resources[i];
    out += "        {" + std::to_string(resource.type) + ", " + std::to_string(resource.id) + ", " +
           std::to_string(resource.bytes.size()) + ", " + ArrayName(i) + "},\n";
  }
  out += "        {0, 0, 0, nullptr},\n};\n";
  return out;
}

std::string DependencyRule(const std::string& target,
                           const std::vector<std::string>& dependencies) {
  std::string rule = MakeEscaped(target) + ":";
  for (const std::string& dependency : dependencies) rule += " \\\n  " + MakeEscaped(dependency);
  return rule + "\n";
}

}  // namespace rescomp

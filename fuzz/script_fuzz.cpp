// The scripted back end's script parser (kit/scripted_backend.h): any script reads as keys and
// dumps, and what it read, written out again as a script (every key by its name or its byte,
// every dump with its label), reads back the same.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "kit/key_codes.h"
#include "kit/scripted_backend.h"

namespace {

const std::map<uint8_t, const char*> kScanNames = {
    {kit::kF1, "F1"},     {kit::kF2, "F2"},       {kit::kF3, "F3"},     {kit::kF4, "F4"},
    {kit::kF5, "F5"},     {kit::kF6, "F6"},       {kit::kF7, "F7"},     {kit::kF8, "F8"},
    {kit::kF9, "F9"},     {kit::kF10, "F10"},     {kit::kUp, "Up"},     {kit::kDown, "Down"},
    {kit::kLeft, "Left"}, {kit::kRight, "Right"}, {kit::kHome, "Home"}, {kit::kEnd, "End"},
    {kit::kPgUp, "PgUp"}, {kit::kPgDn, "PgDn"},   {kit::kIns, "Ins"},   {kit::kDel, "Del"}};

std::string Written(const std::vector<kit::ScriptItem>& items) {
  std::string script;
  for (const kit::ScriptItem& item : items) {
    if (item.kind == kit::ScriptItem::kDump) {
      script += item.label.empty() ? "<Dump>" : "<Dump:" + item.label + ">";
    } else if (item.key.extended) {
      const auto name = kScanNames.find(item.key.code);
      FUZZ_CHECK(name != kScanNames.end());
      script += std::string("<") + name->second + ">";
    } else if (item.key.code >= 0x20 && item.key.code < 0x7F && item.key.code != '<') {
      script += static_cast<char>(item.key.code);
    } else {
      char byte[8];
      std::snprintf(byte, sizeof byte, "<x%02X>", item.key.code);
      script += byte;
    }
  }
  return script;
}

bool Same(const std::vector<kit::ScriptItem>& a, const std::vector<kit::ScriptItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind) return false;
    if (a[i].kind == kit::ScriptItem::kDump ? a[i].label != b[i].label : !(a[i].key == b[i].key)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  const std::vector<kit::ScriptItem> items = kit::ParseScript(script);
  FUZZ_CHECK(items.size() <= size);
  FUZZ_CHECK(Same(kit::ParseScript(Written(items)), items));
  return 0;
}

// Compiles the string-table text source into a constant C++ table of UTF-16
// texts, so that look-ups work during static initialisation.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

// Decodes UTF-8 into UTF-16 code units; returns false on malformed input.
bool Utf8ToUtf16(const std::string& in, std::u16string& out) {
  for (size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    uint32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      return false;
    }
    if (extra > 0 && i + extra >= in.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(in[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    i += 1 + extra;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return true;
}

std::string Unescape(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      r += n == 'n' ? '\n' : n == 't' ? '\t' : n;
    } else {
      r += s[i];
    }
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: stringtable SOURCE.txt OUTPUT.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "stringtable: cannot open " << argv[1] << "\n";
    return 1;
  }
  std::map<int, std::u16string> table;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t t1 = line.find('\t');
    size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) {
      std::cerr << argv[1] << ":" << lineNo << ": expected id<TAB>language<TAB>text\n";
      return 1;
    }
    int id = std::atoi(line.substr(0, t1).c_str());
    std::string lang = line.substr(t1 + 1, t2 - t1 - 1);
    int shift = lang == "en" ? 0 : lang == "fr" ? 126 : lang == "ru" ? 252 : -1;
    std::u16string text;
    if (shift < 0 || id < 0 || !Utf8ToUtf16(Unescape(line.substr(t2 + 1)), text)) {
      std::cerr << argv[1] << ":" << lineNo << ": bad id, language or text\n";
      return 1;
    }
    if (!table.emplace(id + shift, text).second) {
      std::cerr << argv[1] << ":" << lineNo << ": id " << id + shift << " given twice\n";
      return 1;
    }
  }
  std::ostringstream out;
  out << "// Generated from the string-table source; do not edit.\n"
         "#include \"platform/win32/StringTable.h\"\n\n"
         "namespace platform {\n"
         "const StringTableEntry kGameStrings[] = {\n";
  for (const auto& [id, text] : table) {
    out << "    {" << id << ", u\"";
    for (char16_t c : text) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%04x", static_cast<unsigned>(c));
      out << buf;
    }
    out << "\"},\n";
  }
  if (table.empty()) out << "    {-1, u\"\"},\n";
  out << "};\nconst size_t kGameStringCount = " << table.size() << ";\n}  // namespace platform\n";
  std::ofstream o(argv[2]);
  o << out.str();
  return o ? 0 : 1;
}

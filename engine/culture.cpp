#include "engine/culture.h"

#include <clocale>
#include <cstdio>
#include <locale>

namespace wrapple::Culture {
namespace {
std::string g_current = "en-us";
}

bool SetCurrent(const std::string& name) {
  if (name != "en-us") return false;
  // The classic locale writes numbers as "en-us" does: 1234.5, no grouping.
  std::locale::global(std::locale::classic());
  std::setlocale(LC_NUMERIC, "C");
  g_current = name;
  return true;
}

const std::string& Current() {
  return g_current;
}

std::string FormatFixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

}  // namespace wrapple::Culture

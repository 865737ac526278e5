#include "cli/filter_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "cli/values.h"

namespace sv::cli {

namespace {

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by)) parts.push_back(part);
  if (!text.empty() && text.back() == by) parts.emplace_back();
  return parts;
}

// A figure of a filter: a plain number, any sign, finite.
double figure(const std::string& name, const std::string& text) {
  size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (text.find("..") != std::string::npos) {
    throw UsageError(name + " \"" + text + "\" is a range, which only search tries over");
  }
  if (text.empty() || used != text.size() || !std::isfinite(value)) {
    throw UsageError(name + " \"" + text + "\" is not a number");
  }
  return value;
}

// name=value pairs, each name one of those allowed, the required ones present.
std::map<std::string, double> pairs(const std::string& text,
                                    const std::vector<std::string>& required,
                                    const std::vector<std::string>& optional) {
  std::map<std::string, double> values;
  for (const std::string& item : split(text, ',')) {
    const size_t eq = item.find('=');
    const std::string name = item.substr(0, eq);
    bool known = false;
    for (const auto* list : {&required, &optional}) {
      for (const std::string& n : *list) known |= n == name;
    }
    if (eq == std::string::npos || !known) {
      throw UsageError("\"" + item + "\" is not one of name=value (" + [&] {
        std::string all;
        for (const auto* list : {&required, &optional}) {
          for (const std::string& n : *list) all += (all.empty() ? "" : ", ") + n;
        }
        return all;
      }() + ")");
    }
    if (values.count(name) != 0) throw UsageError(name + " is given twice");
    values[name] = figure(name, item.substr(eq + 1));
  }
  for (const std::string& n : required) {
    if (values.count(n) == 0) throw UsageError(n + " is not given");
  }
  return values;
}

model::Family family(const std::string& name) {
  if (name == "butterworth") return model::Family::Butterworth;
  if (name == "bessel") return model::Family::Bessel;
  if (name == "linkwitz-riley" || name == "lr") return model::Family::LinkwitzRiley;
  throw UsageError("\"" + name + "\" is not butterworth, bessel or linkwitz-riley");
}

int order(const std::string& text) {
  const double n = figure("the order", text);
  if (n != std::floor(n) || n < 1 || n > model::kMaxFilterOrder) {
    throw UsageError("the order \"" + text + "\" is not a whole number from 1 to 8");
  }
  return static_cast<int>(n);
}

model::FilterChain readFilter(const std::string& text) {
  const std::vector<std::string> parts = split(text, ':');
  const std::string& kind = parts.empty() ? text : parts[0];
  auto expect = [&](size_t count, const char* form) {
    if (parts.size() != count) throw UsageError(std::string("the form is ") + form);
  };
  if (kind == "highpass" || kind == "lowpass") {
    const model::Pass pass = kind == "highpass" ? model::Pass::High : model::Pass::Low;
    if (parts.size() == 2) {
      const auto v = pairs(parts[1], {"f", "q"}, {});
      return model::secondOrder(pass, v.at("f"), v.at("q"));
    }
    expect(
        4,
        "highpass|lowpass:butterworth|bessel|linkwitz-riley:ORDER:HZ or highpass|lowpass:f=HZ,q=Q");
    return model::passFilter(pass, family(parts[1]), order(parts[2]),
                             figure("the frequency", parts[3]));
  }
  if (kind == "linkwitz") {
    expect(2, "linkwitz:f0=HZ,q0=Q,fp=HZ,qp=Q");
    const auto v = pairs(parts[1], {"f0", "q0", "fp", "qp"}, {});
    return model::linkwitzTransform(v.at("f0"), v.at("q0"), v.at("fp"), v.at("qp"));
  }
  if (kind == "peak") {
    expect(2, "peak:f=HZ,gain=DB,q=Q");
    const auto v = pairs(parts[1], {"f", "gain", "q"}, {});
    return model::peakingEq(v.at("f"), v.at("gain"), v.at("q"));
  }
  if (kind == "lowshelf" || kind == "highshelf") {
    expect(2, "lowshelf|highshelf:f=HZ,gain=DB[,q=Q]");
    const auto v = pairs(parts[1], {"f", "gain"}, {"q"});
    const double q = v.count("q") != 0 ? v.at("q") : 0.707;
    return kind == "lowshelf" ? model::lowShelf(v.at("f"), v.at("gain"), q)
                              : model::highShelf(v.at("f"), v.at("gain"), q);
  }
  if (kind == "gain") {
    expect(2, "gain:DB");
    return model::flatGain(figure("the gain", parts[1]));
  }
  if (kind == "allpass") {
    expect(2, "allpass:f=HZ[,q=Q]");
    const auto v = pairs(parts[1], {"f"}, {"q"});
    if (v.count("q") != 0 && v.at("q") <= 0) throw UsageError("q must be above 0");
    return model::allPass(v.at("f"), v.count("q") != 0 ? v.at("q") : 0);
  }
  throw UsageError("\"" + kind +
                   "\" is not highpass, lowpass, linkwitz, peak, lowshelf, highshelf, gain or "
                   "allpass");
}

}  // namespace

CLI::Option* addFilterOption(CLI::App& command, std::vector<std::string>& texts) {
  return command
      .add_option("--filter", texts,
                  "a filter in front of the driver, once for each in the order the signal "
                  "meets them: highpass:butterworth:4:25, lowpass:bessel:3:80, "
                  "highpass:linkwitz-riley:4:80, highpass:f=25,q=0.5, "
                  "linkwitz:f0=60,q0=0.9,fp=30,qp=0.707, peak:f=40,gain=-3,q=2, "
                  "lowshelf:f=100,gain=6[,q=0.707], highshelf:..., gain:-6, allpass:f=100[,q=0.5]")
      ->type_name("TEXT")
      ->allow_extra_args(false);
}

model::FilterChain readFilters(const std::vector<std::string>& texts) {
  model::FilterChain chain;
  for (const std::string& text : texts) {
    try {
      const model::FilterChain one = readFilter(text);
      chain.insert(chain.end(), one.begin(), one.end());
    } catch (const UsageError& e) {
      throw UsageError("--filter \"" + text + "\": " + e.what());
    } catch (const model::ModelError& e) {
      throw UsageError("--filter \"" + text + "\": " + e.what());
    }
  }
  return chain;
}

std::optional<FilterRange> findFilterRange(const std::vector<std::string>& texts) {
  std::optional<FilterRange> found;
  for (size_t t = 0; t < texts.size(); ++t) {
    const std::string& text = texts[t];
    const size_t dots = text.find("..");
    if (dots == std::string::npos) continue;
    const std::string named = "--filter \"" + text + "\": ";
    if (found || text.find("..", dots + 2) != std::string::npos) {
      throw UsageError(named + "one range A..B is tried over, not two");
    }
    // The figure the range stands for ends at the separators of the form.
    const size_t begin = text.find_last_of(":,=", dots) + 1;  // npos + 1 is 0
    const size_t end = std::min(text.find_first_of(":,", dots), text.size());
    FilterRange r{t, begin, end - begin, 0, 0};
    const std::vector<std::string> parts = split(text, ':');
    if ((parts[0] == "highpass" || parts[0] == "lowpass") && parts.size() == 4 &&
        begin == parts[0].size() + parts[1].size() + 2) {
      throw UsageError(named + "the order is not tried over a range");
    }
    try {
      r.from = figure("the range's start", text.substr(begin, dots - begin));
      r.to = figure("the range's end", text.substr(dots + 2, end - dots - 2));
    } catch (const UsageError& e) {
      throw UsageError(named + e.what());
    }
    if (!(r.from > 0 && r.from < r.to)) {
      throw UsageError(named + "a range A..B rises from above 0 (A below B)");
    }
    found = r;
  }
  return found;
}

std::vector<std::string> filtersAt(const std::vector<std::string>& texts, const FilterRange& range,
                                   double value) {
  std::vector<std::string> at = texts;
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.17g", value);
  at[range.text].replace(range.at, range.length, figure);
  return at;
}

std::string filtersText(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + text;
  return joined;
}

void describeFilters(const std::vector<std::string>& texts, Output& out) {
  if (texts.empty()) return;
  out.add("filters", filtersText(texts));
  out.text.push_back("Through the filters " + filtersText(texts));
}

}  // namespace sv::cli

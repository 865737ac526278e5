#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/output.h"
#include "model/filters.h"

// The electronics in front of a design, given as repeated --filter TEXT:
//   highpass:butterworth:4:25   lowpass:bessel:3:80   highpass:linkwitz-riley:4:80
//   highpass:f=25,q=0.5         (one second-order section)
//   linkwitz:f0=60,q0=0.9,fp=30,qp=0.707
//   peak:f=40,gain=-3,q=2       lowshelf:f=100,gain=6[,q=0.707]   highshelf:...
//   gain:-6                     allpass:f=100[,q=0.5]
// Frequencies in hertz, gains in decibels. search alone takes one figure as a
// range, A..B (highpass:butterworth:2:15..35, linkwitz:...,fp=20..40,...), and
// tries values from A to B.

namespace sv::cli {

// Adds --filter (repeatable) to a command.
CLI::Option* addFilterOption(CLI::App& command, std::vector<std::string>& texts);

// The chain of the texts in the order given; UsageError naming the text.
model::FilterChain readFilters(const std::vector<std::string>& texts);

// A range A..B in place of one figure of the texts, which search tries over.
struct FilterRange {
  size_t text = 0;            // which of the texts
  size_t at = 0, length = 0;  // the range's characters in it
  double from = 0, to = 0;
};

// The texts' one range, if any; UsageError for a second one, a range not of
// two numbers above 0 rising, or one in place of an order.
std::optional<FilterRange> findFilterRange(const std::vector<std::string>& texts);

// The texts with the range's place holding the value, as exactly as it is.
std::vector<std::string> filtersAt(const std::vector<std::string>& texts, const FilterRange& range,
                                   double value);

// The texts as outputs name the chain ("highpass:butterworth:4:25, gain:-6"),
// in the "filters" field and a line of the text form, when there are any.
std::string filtersText(const std::vector<std::string>& texts);
void describeFilters(const std::vector<std::string>& texts, Output& out);

}  // namespace sv::cli

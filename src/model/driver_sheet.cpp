#include "model/driver_sheet.h"

#include <cmath>
#include <cstdio>

#include "model/driver.h"

namespace sv::model {

namespace {

using Q = Quantity;

constexpr QuantityInfo kInfo[kQuantities] = {
    {"Fs", "Hz", 1, "fs_hz", "free-air resonance"},
    {"Qts", "", 1, "qts", "total Q at Fs"},
    {"Qes", "", 1, "qes", "electrical Q at Fs"},
    {"Qms", "", 1, "qms", "mechanical Q at Fs"},
    {"Vas", "L", 1000, "vas_l", "equivalent volume of the suspension"},
    {"Re", "ohm", 1, "re_ohm", "voice coil DC resistance"},
    {"Le", "mH", 1000, "le_mh", "voice coil inductance"},
    {"Bl", "T*m", 1, "bl_tm", "force factor"},
    {"Mms", "g", 1000, "mms_g", "moving mass, air load included"},
    {"Cms", "mm/N", 1000, "cms_mm_per_n", "suspension compliance"},
    {"Rms", "kg/s", 1, "rms_kg_per_s", "mechanical resistance"},
    {"Sd", "cm^2", 10000, "sd_cm2", "effective piston area"},
    {"Dd", "cm", 100, "dd_cm", "effective piston diameter"},
    {"Xmax", "mm", 1000, "xmax_mm", "linear excursion, one way, peak"},
    {"Vd", "cm^3", 1e6, "vd_cm3", "displacement, Sd*Xmax"},
    {"Pe", "W", 1, "pe_w", "thermal power rating"},
    {"Znom", "ohm", 1, "znom_ohm", "nominal impedance"},
    {"SPL", "dB", 1, "spl_db", "sensitivity, 1 W at 1 m"},
    {"eta0", "%", 100, "eta0_pct", "reference efficiency"},
    {"EBP", "Hz", 1, "ebp_hz", "efficiency bandwidth product, Fs/Qes"},
};

// A figure of one of the relations: what it takes, and the power it is taken
// to (how much of its rounding reaches the result).
struct Term {
  Q q;
  double power;
};

using Compute = std::optional<double> (*)(const DriverSheet&);

// result = compute(inputs). Only one direction of each relation is checked:
// the other directions restate it.
struct Relation {
  Q result;
  std::vector<Term> inputs;
  Compute compute;
  const char* formula;
  bool checked;
};

double v(const DriverSheet& s, Q q) {
  return *s.value(q);
}

double omega(double f) {
  return 2 * kPi * f;
}

double rhoC2(const DriverSheet& s) {
  return s.air_density * s.speed_of_sound * s.speed_of_sound;
}

std::optional<double> positiveOrNone(double x) {
  if (!std::isfinite(x) || x <= 0) return std::nullopt;
  return x;
}

DriverParameters efficiencyInputs(const DriverSheet& s) {
  DriverParameters d;
  d.fs = v(s, Q::Fs);
  d.vas = v(s, Q::Vas);
  d.qes = v(s, Q::Qes);
  return d;
}

const std::vector<Relation>& relations() {
  static const std::vector<Relation> table = {
      {Q::Qts,
       {{Q::Qes, 1}, {Q::Qms, 1}},
       [](const DriverSheet& s) { return positiveOrNone(totalQ(v(s, Q::Qes), v(s, Q::Qms))); },
       "Qes*Qms/(Qes+Qms)",
       true},
      {Q::Qes,
       {{Q::Qts, 1}, {Q::Qms, 1}},
       [](const DriverSheet& s) {
         const double qts = v(s, Q::Qts), qms = v(s, Q::Qms);
         return qms > qts ? positiveOrNone(electricalQ(qts, qms)) : std::nullopt;
       },
       "Qts*Qms/(Qms-Qts)",
       false},
      {Q::Qms,
       {{Q::Qts, 1}, {Q::Qes, 1}},
       [](const DriverSheet& s) {
         const double qts = v(s, Q::Qts), qes = v(s, Q::Qes);
         return qes > qts ? positiveOrNone(mechanicalQ(qts, qes)) : std::nullopt;
       },
       "Qts*Qes/(Qes-Qts)",
       false},
      {Q::Sd,
       {{Q::Dd, 2}},
       [](const DriverSheet& s) { return positiveOrNone(pistonArea(v(s, Q::Dd))); },
       "pi*Dd^2/4",
       true},
      {Q::Dd,
       {{Q::Sd, 0.5}},
       [](const DriverSheet& s) { return positiveOrNone(pistonDiameter(v(s, Q::Sd))); },
       "sqrt(4*Sd/pi)",
       false},
      {Q::Vas,
       {{Q::Cms, 1}, {Q::Sd, 2}},
       [](const DriverSheet& s) {
         const double sd = v(s, Q::Sd);
         return positiveOrNone(rhoC2(s) * sd * sd * v(s, Q::Cms));
       },
       "rho*c^2*Sd^2*Cms",
       true},
      {Q::Cms,
       {{Q::Vas, 1}, {Q::Sd, 2}},
       [](const DriverSheet& s) {
         const double sd = v(s, Q::Sd);
         return positiveOrNone(v(s, Q::Vas) / (rhoC2(s) * sd * sd));
       },
       "Vas/(rho*c^2*Sd^2)",
       false},
      {Q::Fs,
       {{Q::Mms, 0.5}, {Q::Cms, 0.5}},
       [](const DriverSheet& s) {
         return positiveOrNone(1 / (2 * kPi * std::sqrt(v(s, Q::Mms) * v(s, Q::Cms))));
       },
       "1/(2*pi*sqrt(Mms*Cms))",
       true},
      {Q::Mms,
       {{Q::Fs, 2}, {Q::Cms, 1}},
       [](const DriverSheet& s) {
         const double w = omega(v(s, Q::Fs));
         return positiveOrNone(1 / (w * w * v(s, Q::Cms)));
       },
       "1/((2*pi*Fs)^2*Cms)",
       false},
      {Q::Cms,
       {{Q::Fs, 2}, {Q::Mms, 1}},
       [](const DriverSheet& s) {
         const double w = omega(v(s, Q::Fs));
         return positiveOrNone(1 / (w * w * v(s, Q::Mms)));
       },
       "1/((2*pi*Fs)^2*Mms)",
       false},
      {Q::Rms,
       {{Q::Fs, 1}, {Q::Mms, 1}, {Q::Qms, 1}},
       [](const DriverSheet& s) {
         return positiveOrNone(omega(v(s, Q::Fs)) * v(s, Q::Mms) / v(s, Q::Qms));
       },
       "2*pi*Fs*Mms/Qms",
       true},
      {Q::Qms,
       {{Q::Fs, 1}, {Q::Mms, 1}, {Q::Rms, 1}},
       [](const DriverSheet& s) {
         return positiveOrNone(omega(v(s, Q::Fs)) * v(s, Q::Mms) / v(s, Q::Rms));
       },
       "2*pi*Fs*Mms/Rms",
       false},
      {Q::Bl,
       {{Q::Fs, 0.5}, {Q::Mms, 0.5}, {Q::Re, 0.5}, {Q::Qes, 0.5}},
       [](const DriverSheet& s) {
         return positiveOrNone(
             std::sqrt(omega(v(s, Q::Fs)) * v(s, Q::Mms) * v(s, Q::Re) / v(s, Q::Qes)));
       },
       "sqrt(2*pi*Fs*Mms*Re/Qes)",
       true},
      {Q::Qes,
       {{Q::Fs, 1}, {Q::Mms, 1}, {Q::Re, 1}, {Q::Bl, 2}},
       [](const DriverSheet& s) {
         const double bl = v(s, Q::Bl);
         return positiveOrNone(omega(v(s, Q::Fs)) * v(s, Q::Mms) * v(s, Q::Re) / (bl * bl));
       },
       "2*pi*Fs*Mms*Re/Bl^2",
       false},
      {Q::Mms,
       {{Q::Bl, 2}, {Q::Qes, 1}, {Q::Fs, 1}, {Q::Re, 1}},
       [](const DriverSheet& s) {
         const double bl = v(s, Q::Bl);
         return positiveOrNone(bl * bl * v(s, Q::Qes) / (omega(v(s, Q::Fs)) * v(s, Q::Re)));
       },
       "Bl^2*Qes/(2*pi*Fs*Re)",
       false},
      {Q::Vd,
       {{Q::Sd, 1}, {Q::Xmax, 1}},
       [](const DriverSheet& s) { return positiveOrNone(v(s, Q::Sd) * v(s, Q::Xmax)); },
       "Sd*Xmax",
       false},
      {Q::Eta0,
       {{Q::Fs, 3}, {Q::Vas, 1}, {Q::Qes, 1}},
       [](const DriverSheet& s) {
         return positiveOrNone(referenceEfficiency(efficiencyInputs(s)));
       },
       "4*pi^2*Fs^3*Vas/(c^3*Qes)",
       false},
      {Q::Spl,
       {{Q::Fs, 3}, {Q::Vas, 1}, {Q::Qes, 1}},
       [](const DriverSheet& s) -> std::optional<double> {
         const double db = sensitivityDb(efficiencyInputs(s));
         if (!std::isfinite(db)) return std::nullopt;
         return db;
       },
       "112.1+10*log10(eta0)",
       false},
      {Q::Ebp,
       {{Q::Fs, 1}, {Q::Qes, 1}},
       [](const DriverSheet& s) { return positiveOrNone(v(s, Q::Fs) / v(s, Q::Qes)); },
       "Fs/Qes",
       true},
  };
  return table;
}

bool known(const DriverSheet& s, const Relation& r) {
  for (const Term& t : r.inputs) {
    if (!s.value(t.q)) return false;
  }
  return true;
}

std::uint32_t inputSources(const DriverSheet& s, const Relation& r) {
  std::uint32_t sources = 0;
  for (const Term& t : r.inputs) sources |= s[t.q].sources;
  return sources;
}

double inputRounding(const DriverSheet& s, const Relation& r) {
  double rounding = 0;
  for (const Term& t : r.inputs) rounding += t.power * s[t.q].rounding;
  return rounding;
}

std::string shownNumber(double shown) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", shown);
  std::string text = buffer;
  // Four digits may not say how a large figure or a stated one differs: more then.
  if (std::fabs(shown) >= 10000 || text.find('e') != std::string::npos) {
    std::snprintf(buffer, sizeof buffer, "%.6g", shown);
    text = buffer;
  }
  return text;
}

}  // namespace

const QuantityInfo& infoOf(Quantity q) {
  return kInfo[static_cast<std::size_t>(q)];
}

std::string shownFigure(Quantity q, double si) {
  const QuantityInfo& info = infoOf(q);
  std::string text = info.name;
  text += ' ';
  text += shownNumber(si * info.shown_per_si);
  if (*info.unit != '\0') {
    text += ' ';
    text += info.unit;
  }
  return text;
}

void deriveMissing(DriverSheet& sheet) {
  // Each figure found may let another relation apply: again until none does.
  for (bool found = true; found;) {
    found = false;
    for (const Relation& r : relations()) {
      if (sheet.value(r.result) || !known(sheet, r)) continue;
      const std::optional<double> value = r.compute(sheet);
      if (!value) continue;
      sheet[r.result] = {value, true, inputRounding(sheet, r), inputSources(sheet, r)};
      found = true;
    }
  }
}

std::vector<std::string> contradictions(const DriverSheet& sheet) {
  std::vector<std::string> told;
  // Qts is below each of Qes and Qms: no rounding makes one of them as low.
  for (const Q part : {Q::Qes, Q::Qms}) {
    const SheetFigure& q = sheet[part];
    const SheetFigure& qts = sheet[Q::Qts];
    if (q.value && qts.value && !q.derived && !qts.derived && *q.value <= *qts.value) {
      told.push_back(shownFigure(part, *q.value) + " is not above " +
                     shownFigure(Q::Qts, *qts.value));
    }
  }
  for (const Relation& r : relations()) {
    const SheetFigure& stated = sheet[r.result];
    if (!r.checked || !stated.value || stated.derived || !known(sheet, r)) continue;
    // A figure derived from the one it is checked against would only agree.
    if ((inputSources(sheet, r) & stated.sources) != 0) continue;
    const std::optional<double> follows = r.compute(sheet);
    if (!follows) continue;
    const double allowed = stated.rounding + inputRounding(sheet, r) + kAgreement;
    if (std::fabs(*stated.value - *follows) <= allowed * std::fabs(*follows)) continue;
    std::string text = shownFigure(r.result, *stated.value) + " is not " + r.formula + " = " +
                       shownNumber(*follows * infoOf(r.result).shown_per_si);
    if (*infoOf(r.result).unit != '\0') text += std::string(" ") + infoOf(r.result).unit;
    text += " (";
    for (size_t i = 0; i < r.inputs.size(); ++i) {
      if (i > 0) text += ", ";
      text += shownFigure(r.inputs[i].q, *sheet.value(r.inputs[i].q));
    }
    text += ")";
    told.push_back(std::move(text));
  }
  return told;
}

}  // namespace sv::model

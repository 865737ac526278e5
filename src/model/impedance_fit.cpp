#include "model/impedance_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/air.h"
#include "model/driver.h"

namespace sv::model {

namespace {

using Complex = std::complex<double>;
using Vector = std::array<double, kFitParameters>;
using Matrix = std::array<Vector, kFitParameters>;

constexpr int kMostIterations = 200;
constexpr double kLargestLogStep = 2;  // a factor of e^2 at most in one step

// The impedance at one frequency and its slopes over each parameter's logarithm.
struct Evaluated {
  Complex z;
  std::array<Complex, kFitParameters> slope{};
};

Evaluated evaluate(const Vector& p, CoilModel coil, double f) {
  const double re = p[kFitRe], fs = p[kFitFs], qms = p[kFitQms], qes = p[kFitQes];
  const double le = p[kFitLe];
  const double w = 2 * kPi * f;
  const double x = f / fs - fs / f;
  const Complex d(1, qms * x);
  const Complex motional = re * qms / qes / d;
  Evaluated e;
  Complex coil_z(0, w * le);
  e.slope[kFitLe] = coil_z;
  if (coil == CoilModel::Lossy) {
    const double r2 = p[kFitR2];
    const Complex inductive(0, w * le);
    coil_z = 1.0 / (1.0 / inductive + 1.0 / r2);
    e.slope[kFitLe] = coil_z * coil_z / inductive;
    e.slope[kFitR2] = coil_z * coil_z / r2;
  }
  e.z = re + coil_z + motional;
  e.slope[kFitRe] = re + motional;
  e.slope[kFitQes] = -motional;
  e.slope[kFitQms] = motional / d;
  e.slope[kFitFs] = motional * Complex(0, qms * (f / fs + fs / f)) / d;
  return e;
}

// The band's samples and how the residuals are taken.
struct Problem {
  std::vector<ImpedanceSample> samples;
  std::vector<Complex> measured;
  bool phase = false;
  CoilModel coil = CoilModel::Plain;
  int n = 0;  // parameters fitted
  size_t residualCount() const { return samples.size() * (phase ? 2 : 1); }
};

// The residuals (relative to the measured magnitude) and, when asked, their
// Jacobian over the logarithms, row after row.
double residuals(const Problem& pr, const Vector& p, std::vector<double>& r,
                 std::vector<Vector>* jacobian) {
  r.clear();
  if (jacobian) jacobian->clear();
  double sum = 0;
  for (size_t i = 0; i < pr.samples.size(); ++i) {
    const double f = pr.samples[i].frequency_hz;
    const double scale = 1 / std::max(pr.samples[i].ohms, 1e-9);
    const Evaluated e = evaluate(p, pr.coil, f);
    if (pr.phase) {
      const Complex d = (e.z - pr.measured[i]) * scale;
      r.push_back(d.real());
      r.push_back(d.imag());
      if (jacobian) {
        Vector re_row{}, im_row{};
        for (int k = 0; k < pr.n; ++k) {
          re_row[static_cast<size_t>(k)] = e.slope[static_cast<size_t>(k)].real() * scale;
          im_row[static_cast<size_t>(k)] = e.slope[static_cast<size_t>(k)].imag() * scale;
        }
        jacobian->push_back(re_row);
        jacobian->push_back(im_row);
      }
    } else {
      const double magnitude = std::abs(e.z);
      r.push_back((magnitude - pr.samples[i].ohms) * scale);
      if (jacobian) {
        Vector row{};
        for (int k = 0; k < pr.n; ++k) {
          const Complex& s = e.slope[static_cast<size_t>(k)];
          row[static_cast<size_t>(k)] = (std::conj(e.z) * s).real() / magnitude * scale;
        }
        jacobian->push_back(row);
      }
    }
  }
  for (double v : r) sum += v * v;
  return sum;
}

// The Cholesky factor of a symmetric matrix (n by n), or nothing when it is not
// positive definite.
std::optional<Matrix> cholesky(const Matrix& a, int n) {
  Matrix l{};
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= i; ++j) {
      double s = a[static_cast<size_t>(i)][static_cast<size_t>(j)];
      for (int k = 0; k < j; ++k) {
        s -= l[static_cast<size_t>(i)][static_cast<size_t>(k)] *
             l[static_cast<size_t>(j)][static_cast<size_t>(k)];
      }
      if (i == j) {
        if (!(s > 0) || !std::isfinite(s)) return std::nullopt;
        l[static_cast<size_t>(i)][static_cast<size_t>(i)] = std::sqrt(s);
      } else {
        l[static_cast<size_t>(i)][static_cast<size_t>(j)] =
            s / l[static_cast<size_t>(j)][static_cast<size_t>(j)];
      }
    }
  }
  return l;
}

Vector solveFactored(const Matrix& l, const Vector& b, int n) {
  Vector y{};
  for (int i = 0; i < n; ++i) {
    double s = b[static_cast<size_t>(i)];
    for (int k = 0; k < i; ++k) {
      s -= l[static_cast<size_t>(i)][static_cast<size_t>(k)] * y[static_cast<size_t>(k)];
    }
    y[static_cast<size_t>(i)] = s / l[static_cast<size_t>(i)][static_cast<size_t>(i)];
  }
  Vector x{};
  for (int i = n - 1; i >= 0; --i) {
    double s = y[static_cast<size_t>(i)];
    for (int k = i + 1; k < n; ++k) {
      s -= l[static_cast<size_t>(k)][static_cast<size_t>(i)] * x[static_cast<size_t>(k)];
    }
    x[static_cast<size_t>(i)] = s / l[static_cast<size_t>(i)][static_cast<size_t>(i)];
  }
  return x;
}

void normalEquations(const std::vector<Vector>& j, const std::vector<double>& r, int n, Matrix& a,
                     Vector& g) {
  a = Matrix{};
  g = Vector{};
  for (size_t row = 0; row < j.size(); ++row) {
    const Vector& jr = j[row];
    for (int p = 0; p < n; ++p) {
      g[static_cast<size_t>(p)] += jr[static_cast<size_t>(p)] * r[row];
      for (int q = 0; q <= p; ++q) {
        a[static_cast<size_t>(p)][static_cast<size_t>(q)] +=
            jr[static_cast<size_t>(p)] * jr[static_cast<size_t>(q)];
      }
    }
  }
  for (int p = 0; p < n; ++p) {
    for (int q = p + 1; q < n; ++q) {
      a[static_cast<size_t>(p)][static_cast<size_t>(q)] =
          a[static_cast<size_t>(q)][static_cast<size_t>(p)];
    }
  }
}

Vector exponents(const Vector& log_p, int n) {
  Vector p{};
  for (int k = 0; k < n; ++k) p[static_cast<size_t>(k)] = std::exp(log_p[static_cast<size_t>(k)]);
  return p;
}

// Where |Z| crosses a level between two samples, on a logarithmic frequency axis.
double crossing(const ImpedanceSample& a, const ImpedanceSample& b, double level) {
  const double t = (level - a.ohms) / (b.ohms - a.ohms);
  return a.frequency_hz * std::pow(b.frequency_hz / a.frequency_hz, std::clamp(t, 0.0, 1.0));
}

// A start from the curve itself, as the textbook measurement takes it: Re the
// lowest magnitude, Fs the peak, Qms from the band where |Z| is above
// sqrt(Re Zmax), Qes from Qms and the peak's height, Le from the top end.
Vector startingPoint(const Problem& pr) {
  const std::vector<ImpedanceSample>& s = pr.samples;
  size_t peak = 0, lowest = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i].ohms > s[peak].ohms) peak = i;
    if (s[i].ohms < s[lowest].ohms) lowest = i;
  }
  const double re = s[lowest].ohms;
  const double zmax = s[peak].ohms;
  if (!(re > 0) || !(zmax > 1.05 * re) || peak == 0 || peak + 1 == s.size()) {
    throw ModelError("no resonance in the band: the impedance has no peak between its ends");
  }
  const double fs = s[peak].frequency_hz;
  const double r0 = zmax / re;
  const double level = std::sqrt(zmax * re);
  double f1 = fs / 1.3, f2 = fs * 1.3;
  for (size_t i = peak; i > 0; --i) {
    if (s[i - 1].ohms < level) {
      f1 = crossing(s[i - 1], s[i], level);
      break;
    }
  }
  for (size_t i = peak; i + 1 < s.size(); ++i) {
    if (s[i + 1].ohms < level) {
      f2 = crossing(s[i], s[i + 1], level);
      break;
    }
  }
  Vector p{};
  p[kFitRe] = re;
  p[kFitFs] = fs;
  p[kFitQms] = fs * std::sqrt(r0) / std::max(f2 - f1, 1e-6 * fs);
  p[kFitQes] = p[kFitQms] / (r0 - 1);
  const ImpedanceSample& top = s.back();
  const double w = 2 * kPi * top.frequency_hz;
  const double reactance = pr.phase ? top.ohms * std::sin(top.phase_deg * kPi / 180)
                                    : std::sqrt(std::max(top.ohms * top.ohms - re * re, 0.0));
  p[kFitLe] = std::max(reactance / w, 1e-6);
  return p;
}

struct Solution {
  Vector logP{};
  double ssr = 0;
  int iterations = 0;
};

Solution levenbergMarquardt(const Problem& pr, Vector log_p) {
  const int n = pr.n;
  std::vector<double> r, trial_r;
  std::vector<Vector> j;
  double ssr = residuals(pr, exponents(log_p, n), r, &j);
  double lambda = 1e-3;
  int it = 0;
  for (; it < kMostIterations; ++it) {
    Matrix a;
    Vector g;
    normalEquations(j, r, n, a, g);
    bool accepted = false;
    double gain = 0, largest_step = 0;
    while (lambda < 1e16) {
      Matrix damped = a;
      for (int k = 0; k < n; ++k) {
        damped[static_cast<size_t>(k)][static_cast<size_t>(k)] *= 1 + lambda;
      }
      const std::optional<Matrix> l = cholesky(damped, n);
      if (!l) {
        lambda *= 10;
        continue;
      }
      Vector minus_g{};
      for (int k = 0; k < n; ++k) minus_g[static_cast<size_t>(k)] = -g[static_cast<size_t>(k)];
      Vector step = solveFactored(*l, minus_g, n);
      largest_step = 0;
      for (int k = 0; k < n; ++k) {
        largest_step = std::max(largest_step, std::fabs(step[static_cast<size_t>(k)]));
      }
      if (largest_step > kLargestLogStep) {
        for (int k = 0; k < n; ++k) step[static_cast<size_t>(k)] *= kLargestLogStep / largest_step;
      }
      Vector trial = log_p;
      for (int k = 0; k < n; ++k) trial[static_cast<size_t>(k)] += step[static_cast<size_t>(k)];
      const double trial_ssr = residuals(pr, exponents(trial, n), trial_r, nullptr);
      if (std::isfinite(trial_ssr) && trial_ssr <= ssr) {
        gain = ssr - trial_ssr;
        log_p = trial;
        ssr = residuals(pr, exponents(log_p, n), r, &j);
        lambda = std::max(lambda / 10, 1e-12);
        accepted = true;
        break;
      }
      lambda *= 10;
    }
    // No step lowers the sum any more, or the last one hardly did: a minimum.
    if (!accepted) break;
    if (gain <= 1e-14 * ssr && largest_step < 1e-8) break;
    if (gain <= 1e-15 * ssr) break;
  }
  return {log_p, ssr, it};
}

}  // namespace

int fittedParameterCount(CoilModel coil) {
  return coil == CoilModel::Lossy ? 6 : 5;
}

bool lossesUnseen(const ImpedanceFit& fit) {
  if (fit.coil != CoilModel::Lossy) return false;
  return fit.value[kFitR2] > 1000 * 2 * kPi * fit.to_hz * fit.value[kFitLe] ||
         fit.uncertainty[kFitR2] > fit.value[kFitR2] / 4;
}

std::complex<double> fittedImpedance(const ImpedanceFit& fit, double frequency_hz) {
  return evaluate(fit.value, fit.coil, frequency_hz).z;
}

ImpedanceFit fitImpedance(const ImpedanceCurve& curve, double from_hz, double to_hz,
                          CoilModel coil) {
  Problem pr;
  pr.coil = CoilModel::Plain;
  pr.phase = curve.has_phase;
  for (const ImpedanceSample& s : curve.samples) {
    if (s.frequency_hz < from_hz || s.frequency_hz > to_hz) continue;
    pr.samples.push_back(s);
    pr.measured.push_back(std::polar(s.ohms, s.phase_deg * kPi / 180));
  }
  const int n = fittedParameterCount(coil);
  // Twice as many points as parameters at least, for a residual to speak of.
  if (pr.samples.size() < static_cast<size_t>(2 * n)) {
    throw ModelError("too few points in the band (" + std::to_string(pr.samples.size()) +
                     "; the fit needs " + std::to_string(2 * n) + ")");
  }
  Vector log_p{};
  const Vector start = startingPoint(pr);
  for (int k = 0; k < kFitR2; ++k)
    log_p[static_cast<size_t>(k)] = std::log(start[static_cast<size_t>(k)]);
  pr.n = fittedParameterCount(CoilModel::Plain);
  Solution sol = levenbergMarquardt(pr, log_p);
  int iterations = sol.iterations;
  if (coil == CoilModel::Lossy) {
    // From the plain coil's fit: R2 well above the coil's reactance at the top,
    // where the plain inductance stands for both.
    pr.coil = CoilModel::Lossy;
    pr.n = n;
    const double top = 2 * kPi * pr.samples.back().frequency_hz * std::exp(sol.logP[kFitLe]);
    sol.logP[kFitLe] += std::log(1.5);
    sol.logP[kFitR2] = std::log(std::max(3 * top, 1e-3));
    sol = levenbergMarquardt(pr, sol.logP);
    iterations += sol.iterations;
  }

  ImpedanceFit fit;
  fit.coil = coil;
  fit.value = exponents(sol.logP, n);
  for (int k = 0; k < n; ++k) {
    if (!std::isfinite(fit.value[static_cast<size_t>(k)])) {
      throw ModelError("the fit found no minimum");
    }
  }
  fit.points = static_cast<int>(pr.samples.size());
  fit.from_hz = pr.samples.front().frequency_hz;
  fit.to_hz = pr.samples.back().frequency_hz;
  fit.iterations = iterations;
  const size_t m = pr.residualCount();
  fit.residualRms = std::sqrt(sol.ssr / static_cast<double>(m));

  std::vector<double> r;
  std::vector<Vector> j;
  residuals(pr, fit.value, r, &j);
  Matrix a;
  Vector g;
  normalEquations(j, r, n, a, g);
  const std::optional<Matrix> l = cholesky(a, n);
  if (!l) throw ModelError("the fit leaves a parameter undetermined (the band is too narrow)");
  const double variance = sol.ssr / static_cast<double>(m - static_cast<size_t>(n));
  Matrix covariance{};  // of the logarithms
  for (int k = 0; k < n; ++k) {
    Vector unit{};
    unit[static_cast<size_t>(k)] = 1;
    const Vector column = solveFactored(*l, unit, n);
    for (int i = 0; i < n; ++i) {
      covariance[static_cast<size_t>(i)][static_cast<size_t>(k)] =
          column[static_cast<size_t>(i)] * variance;
    }
  }
  for (int k = 0; k < n; ++k) {
    fit.uncertainty[static_cast<size_t>(k)] =
        fit.value[static_cast<size_t>(k)] *
        std::sqrt(std::max(covariance[static_cast<size_t>(k)][static_cast<size_t>(k)], 0.0));
  }
  const double qms = fit.value[kFitQms], qes = fit.value[kFitQes];
  fit.qts = totalQ(qes, qms);
  // d log Qts over d log Qms and d log Qes.
  const double a_ms = qes / (qes + qms), a_es = qms / (qes + qms);
  const double log_variance = a_ms * a_ms * covariance[kFitQms][kFitQms] +
                              a_es * a_es * covariance[kFitQes][kFitQes] +
                              2 * a_ms * a_es * covariance[kFitQms][kFitQes];
  fit.qtsUncertainty = fit.qts * std::sqrt(std::max(log_variance, 0.0));
  return fit;
}

VasEstimate vasFromAddedMass(const ImpedanceFit& free_air, const ImpedanceFit& with_mass,
                             double added_mass_kg, double sd_m2) {
  const double fs = free_air.value[kFitFs], fm = with_mass.value[kFitFs];
  if (!(fm < fs)) {
    throw ModelError("the resonance with the added mass is not below the one in free air");
  }
  if (!(added_mass_kg > 0)) throw ModelError("the added mass must be above 0");
  if (!(sd_m2 > 0)) throw ModelError("the piston area must be above 0");
  // Vas = K (1/Fm^2 - 1/Fs^2), K = rho c^2 Sd^2 / (4 pi^2 M).
  const double k =
      kAirDensity * kSpeedOfSound * kSpeedOfSound * sd_m2 * sd_m2 / (4 * kPi * kPi * added_mass_kg);
  VasEstimate v;
  v.vas = k * (1 / (fm * fm) - 1 / (fs * fs));
  v.mms = added_mass_kg / ((fs / fm) * (fs / fm) - 1);
  const double by_fs = 2 * k / (fs * fs) * (free_air.uncertainty[kFitFs] / fs);
  const double by_fm = 2 * k / (fm * fm) * (with_mass.uncertainty[kFitFs] / fm);
  v.uncertainty = std::hypot(by_fs, by_fm);
  return v;
}

VasEstimate vasFromTestBox(const ImpedanceFit& free_air, const ImpedanceFit& in_box,
                           double box_volume_m3) {
  const double fs = free_air.value[kFitFs], qes = free_air.value[kFitQes];
  const double fc = in_box.value[kFitFs], qec = in_box.value[kFitQes];
  if (!(box_volume_m3 > 0)) throw ModelError("the test box's volume must be above 0");
  const double t = fc * qec / (fs * qes);
  if (!(t > 1)) throw ModelError("the resonance in the test box is not above the one in free air");
  VasEstimate v;
  v.vas = box_volume_m3 * (t - 1);
  // Each figure's relative uncertainty moves t by the same fraction.
  const auto relative = [](const ImpedanceFit& fit, FitParameter p) {
    return fit.uncertainty[p] / fit.value[p];
  };
  v.uncertainty =
      box_volume_m3 * t *
      std::sqrt(std::pow(relative(free_air, kFitFs), 2) + std::pow(relative(free_air, kFitQes), 2) +
                std::pow(relative(in_box, kFitFs), 2) + std::pow(relative(in_box, kFitQes), 2));
  return v;
}

}  // namespace sv::model

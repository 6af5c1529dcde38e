#pragma once

// The few statistics a thesis reports of a sample: its size, mean, standard deviation (n - 1 in
// the denominator) and standard error; the 95 % confidence interval of the mean from Student's t;
// a one-sample t test; and the upper tail of the F distribution. The distributions are Boost.Math's.

#include <optional>
#include <vector>

namespace yabane {

struct Sample {
    int n = 0;
    double mean = 0;           // 0 for an empty sample
    std::optional<double> sd;  // none below two values
    std::optional<double> se;  // sd / sqrt(n)
};

Sample describe(const std::vector<double>& values);

// The middle value, or the mean of the two middle ones (R's median()); the values are not empty.
double median(std::vector<double> values);

struct Interval {
    double low = 0, high = 0;
};

// The 97.5 % point of Student's t with df degrees of freedom: a 95 % interval's half width per SE.
double studentT975(int df);

// mean ± t(0.975, n - 1) · se; none where the sample has no standard error.
std::optional<Interval> meanInterval95(const Sample& sample);

struct TTest {
    double t = 0;
    int df = 0;
    double p = 0;   // two-sided
    double dz = 0;  // Cohen's d_z: (mean - mu) / sd
};

// Against mu; none below two values or without spread (t would be infinite or undefined).
std::optional<TTest> oneSampleTTest(const Sample& sample, double mu = 0);

// P(F > f) for F(df1, df2), where df may be fractional (a corrected test's).
double fUpperTail(double f, double df1, double df2);
// Holm's step-down adjustment of a family of p values, in their order (R's p.adjust, "holm").
std::vector<double> holmAdjusted(const std::vector<double>& p);

// P(X > x) for chi-squared with df degrees of freedom.
double chiSquaredUpperTail(double x, double df);

}  // namespace yabane

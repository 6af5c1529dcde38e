#include "study/quest.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>

namespace yabane {
namespace {

// In double throughout (Boost's default promotes to long double): the update stays well within a
// frame.
using Fast = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

constexpr double kGridReach = 6;   // prior SDs each side
// The grid's points each side at the largest prior SD a plan may give (1000 px).
constexpr std::int64_t kMostPoints = 60000;

}  // namespace

Quest::Quest(const QuestRule& rule) : rule_(rule)
{
    const boost::math::normal_distribution<double> prior(rule.priorMean, rule.priorSd);
    // Worked out in double and bounded before it becomes a count, so that no prior SD makes the
    // conversion overflow.
    const double reach = std::ceil(kGridReach * rule.priorSd / kQuestGridStep);
    const std::int64_t points = reach < double(kMostPoints) ? static_cast<std::int64_t>(reach) : kMostPoints;
    for (std::int64_t i = -points; i <= points; ++i) {
        const double t = rule.priorMean + double(i) * kQuestGridStep;
        grid_.push_back(t);
        logPosterior_.push_back(std::log(boost::math::pdf(prior, t)));
    }
}

void Quest::answer(std::int32_t level, bool comparisonLonger)
{
    const boost::math::normal_distribution<double, Fast> sigmoid(0, rule_.slopeSd);
    for (std::size_t i = 0; i < grid_.size(); ++i) {
        const double p = rule_.lapse + (1 - 2 * rule_.lapse) * boost::math::cdf(sigmoid, level - grid_[i]);
        logPosterior_[i] += std::log(std::clamp(comparisonLonger ? p : 1 - p, 1e-300, 1.0));
    }
    ++trials_;
}

double Quest::mean() const
{
    const double top = *std::max_element(logPosterior_.begin(), logPosterior_.end());
    double weight = 0, sum = 0;
    for (std::size_t i = 0; i < grid_.size(); ++i) {
        const double w = std::exp(logPosterior_[i] - top);
        weight += w;
        sum += w * grid_[i];
    }
    return sum / weight;
}

double Quest::sd() const
{
    const double top = *std::max_element(logPosterior_.begin(), logPosterior_.end());
    const double m = mean();
    double weight = 0, sum = 0;
    for (std::size_t i = 0; i < grid_.size(); ++i) {
        const double w = std::exp(logPosterior_[i] - top);
        weight += w;
        sum += w * (grid_[i] - m) * (grid_[i] - m);
    }
    return std::sqrt(sum / weight);
}

std::int32_t Quest::level() const
{
    return static_cast<std::int32_t>(std::lround(mean()));
}

}  // namespace yabane

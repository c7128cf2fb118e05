// The fifth-order Runge-Kutta step with the Cash-Karp embedded error estimate, and the
// quality-controlled step that shrinks it until the estimate is within a tolerance.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

// Room for the five further stage derivatives and one trial state, `n` floats each, owned by
// the caller so that a step allocates nothing.
struct CashKarpScratch {
    float* k2;
    float* k3;
    float* k4;
    float* k5;
    float* k6;
    float* stage;
};

// One step of size h from state y at time x, whose derivative dydx the caller has evaluated:
// the fifth-order result into yout and the difference to the embedded fourth-order result into
// yerr. `derivatives(time, state, out)` is evaluated five more times.
template <class Derivatives>
void RungeKuttaCashKarpStep(const float* y, const float* dydx, std::size_t n, float x, float h,
                            float* yout, float* yerr, const CashKarpScratch& scratch,
                            Derivatives&& derivatives) {
    constexpr float a2 = 0.2f, a3 = 0.3f, a4 = 0.6f, a5 = 1.0f, a6 = 0.875f;
    constexpr float b21 = 0.2f;
    constexpr float b31 = 3.0 / 40.0, b32 = 9.0 / 40.0;
    constexpr float b41 = 0.3f, b42 = -0.9f, b43 = 1.2f;
    constexpr float b51 = -11.0 / 54.0, b52 = 2.5f, b53 = -70.0 / 27.0, b54 = 35.0 / 27.0;
    constexpr float b61 = 1631.0 / 55296.0, b62 = 175.0 / 512.0, b63 = 575.0 / 13824.0,
                    b64 = 44275.0 / 110592.0, b65 = 253.0 / 4096.0;
    constexpr float c1 = 37.0 / 378.0, c3 = 250.0 / 621.0, c4 = 125.0 / 594.0, c6 = 512.0 / 1771.0;
    constexpr float dc1 = c1 - 2825.0 / 27648.0, dc3 = c3 - 18575.0 / 48384.0,
                    dc4 = c4 - 13525.0 / 55296.0, dc5 = -277.0 / 14336.0, dc6 = c6 - 0.25f;
    float* stage = scratch.stage;
    for (std::size_t i = 0; i < n; ++i)
        stage[i] = y[i] + b21 * h * dydx[i];
    derivatives(x + a2 * h, stage, scratch.k2);
    for (std::size_t i = 0; i < n; ++i)
        stage[i] = y[i] + h * (b31 * dydx[i] + b32 * scratch.k2[i]);
    derivatives(x + a3 * h, stage, scratch.k3);
    for (std::size_t i = 0; i < n; ++i)
        stage[i] = y[i] + h * (b41 * dydx[i] + b42 * scratch.k2[i] + b43 * scratch.k3[i]);
    derivatives(x + a4 * h, stage, scratch.k4);
    for (std::size_t i = 0; i < n; ++i)
        stage[i] = y[i] + h * (b51 * dydx[i] + b52 * scratch.k2[i] + b53 * scratch.k3[i] +
                               b54 * scratch.k4[i]);
    derivatives(x + a5 * h, stage, scratch.k5);
    for (std::size_t i = 0; i < n; ++i)
        stage[i] = y[i] + h * (b61 * dydx[i] + b62 * scratch.k2[i] + b63 * scratch.k3[i] +
                               b64 * scratch.k4[i] + b65 * scratch.k5[i]);
    derivatives(x + a6 * h, stage, scratch.k6);
    for (std::size_t i = 0; i < n; ++i) {
        yout[i] = y[i] +
                  h * (c1 * dydx[i] + c3 * scratch.k3[i] + c4 * scratch.k4[i] + c6 * scratch.k6[i]);
        yerr[i] = h * (dc1 * dydx[i] + dc3 * scratch.k3[i] + dc4 * scratch.k4[i] +
                       dc5 * scratch.k5[i] + dc6 * scratch.k6[i]);
    }
}

// Where the quality-controlled step leaves its result.
struct AdaptiveStepOutcome {
    bool accepted = false;
    // A trial state or its error estimate held a number that is not finite; nothing changed.
    bool nonFinite = false;
    float sizeTaken = 0;
    float nextSize = 0;
};

// Tries `sizeToTry` (0.03 when it exceeds 200) and shrinks it until the largest error
// component divided by `tolerance` is at most 1; then advances `time` and `y` and proposes
// the next size. When the step has shrunk so far that it no longer moves the time, or a trial
// is not finite, nothing changes and the outcome is not accepted. `trial` and `error` hold n
// floats each.
template <class Derivatives>
AdaptiveStepOutcome AdaptiveStepControl(float* y, const float* dydx, std::size_t n, float& time,
                                        float sizeToTry, float tolerance, float* trial,
                                        float* error, const CashKarpScratch& scratch,
                                        Derivatives&& derivatives) {
    constexpr float kSafety = 0.9f, kShrink = -0.25f, kGrow = -0.2f, kGrowLimit = 1.89e-4f;
    AdaptiveStepOutcome outcome;
    float h = sizeToTry > 200 ? 0.03f : sizeToTry;
    float errmax = 0;
    for (;;) {
        RungeKuttaCashKarpStep(y, dydx, n, time, h, trial, error, scratch, derivatives);
        errmax = 0;
        bool finite = true;
        for (std::size_t i = 0; i < n; ++i) {
            finite = finite && std::isfinite(error[i]) && std::isfinite(trial[i]);
            errmax = std::max(errmax, std::fabs(error[i]));
        }
        // A NaN would pass the largest-error test (no comparison with it holds) and shrinking
        // cannot bring back a state that has already left the numbers.
        if (!finite) {
            outcome.nonFinite = true;
            return outcome;
        }
        errmax /= tolerance;
        if (errmax <= 1.0f)
            break;
        h = h * std::max(kSafety * std::pow(errmax, kShrink), 0.1f);
        if (time + h == time)
            return outcome;
    }
    outcome.accepted = true;
    outcome.sizeTaken = h;
    outcome.nextSize = errmax > kGrowLimit ? kSafety * h * std::pow(errmax, kGrow) : 5 * h;
    time += h;
    std::copy(trial, trial + n, y);
    return outcome;
}

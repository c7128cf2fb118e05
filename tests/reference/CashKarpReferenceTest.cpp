// One step of the chain solver's integrator against the GNU Scientific Library's Cash-Karp
// step on the same system: the fifth-order result and the error estimate agree.
#include "animation/CashKarp.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_odeiv2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Integrates one step of a four-variable system twice, in double with GSL's rkck stepper and in
// float with RungeKuttaCashKarpStep, and compares results and error estimates. Both sides evaluate
// the same Pendulum template, so a difference comes from the stepping or from float rounding.
// Three start states and three step sizes give nine comparisons.
constexpr std::size_t kSize = 4;

// A damped pendulum with a coupled pair, nonlinear enough that every stage matters.
template <class Real> void Pendulum(Real, const Real* y, Real* dy) {
    dy[0] = y[1];
    dy[1] = -std::sin(y[0]) - Real(0.3) * y[1];
    dy[2] = y[0] * y[3];
    dy[3] = -y[2] + Real(0.5) * y[1] * y[1];
}

int GslPendulum(double t, const double y[], double dy[], void*) {
    Pendulum<double>(t, y, dy);
    return GSL_SUCCESS;
}

TEST(CashKarpReference, OneStepMatchesTheLibrarysStep) {
    const double starts[][kSize] = {{0.5, 0, 1, -1}, {2.5, 1.5, -0.25, 0.75}, {-1, 0.2, 3, 0}};
    for (const auto& start : starts) {
        for (double h : {0.01, 0.2, 0.7}) {
            gsl_odeiv2_system system{GslPendulum, nullptr, kSize, nullptr};
            gsl_odeiv2_step* step = gsl_odeiv2_step_alloc(gsl_odeiv2_step_rkck, kSize);
            ASSERT_TRUE(step);
            double y[kSize], error[kSize], dydt[kSize];
            std::copy(start, start + kSize, y);
            // Both steppers are handed the derivative at the start of the step, so it has to be
            // computed from the unstepped state first.
            GslPendulum(0, y, dydt, nullptr);
            ASSERT_EQ(gsl_odeiv2_step_apply(step, 0, h, y, error, dydt, nullptr, &system),
                      GSL_SUCCESS);
            gsl_odeiv2_step_free(step);

            float state[kSize], derivative[kSize], out[kSize], estimate[kSize];
            for (std::size_t i = 0; i < kSize; ++i)
                state[i] = static_cast<float>(start[i]);
            Pendulum<float>(0, state, derivative);
            // One buffer holds six arrays of four floats. The scratch struct only points into it,
            // so the buffer must outlive the step.
            std::vector<float> room(6 * kSize);
            CashKarpScratch scratch{&room[0],         &room[kSize],     &room[2 * kSize],
                                    &room[3 * kSize], &room[4 * kSize], &room[5 * kSize]};
            RungeKuttaCashKarpStep(
                state, derivative, kSize, 0.0f, static_cast<float>(h), out, estimate, scratch,
                [](float t, const float* s, float* d) { Pendulum<float>(t, s, d); });
            for (std::size_t i = 0; i < kSize; ++i) {
                // The tolerance is relative with an absolute floor: a result of 3 may differ by
                // 8e-6.
                EXPECT_NEAR(out[i], y[i], 2e-6 * (1 + std::fabs(y[i])))
                    << "component " << i << ", h " << h << ", start " << start[0];
                // The estimate shrinks steeply with h, so at 0.01 the absolute 1e-6 decides, while
                // larger errors are held to about a tenth of a percent.
                EXPECT_NEAR(estimate[i], error[i], 1e-6 + 1e-3 * std::fabs(error[i]))
                    << "component " << i << ", h " << h << ", start " << start[0];
            }
        }
    }
}

} // namespace

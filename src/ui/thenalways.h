#pragma once
// Runs a step and then its tidy-up, also when the step fails; the step's
// error is the one that goes on (a failing tidy-up after it is dropped).

namespace veld::ui {

template <class Body, class Cleanup>
void thenAlways(Body&& body, Cleanup&& cleanup)
{
    try {
        body();
    } catch (...) {
        try {
            cleanup();
        } catch (...) {
        }
        throw;
    }
    cleanup();
}

}  // namespace veld::ui

#pragma once
// Uniform draws 0 <= u < 1 for the self-test's generators. The window seeds its source
// from the system timer each time it is shown; tests pass a source of their own.
#include <cstdint>
#include <random>

class UniformSource {
public:
    virtual ~UniformSource() = default;
    // A fresh draw, 0 <= u < 1.
    virtual double next() = 0;
};

// A seedable Mersenne Twister source.
class UniformRandom : public UniformSource {
public:
    explicit UniformRandom(std::uint64_t seed = 0) : engine_(seed) {}
    void seed(std::uint64_t value) { engine_.seed(value); }
    double next() override { return std::generate_canonical<double, 53>(engine_); }

    // A seed from the system timer, so every activation of the window draws anew.
    static std::uint64_t timerSeed();

private:
    std::mt19937_64 engine_;
};

#pragma once
// A uniform source that replays given draws, then keeps answering with a fallback.
#include "codec/UniformSource.h"

#include <deque>
#include <initializer_list>

class ScriptedUniform : public UniformSource {
public:
    explicit ScriptedUniform(std::initializer_list<double> draws = {}, double fallback = 0.0)
        : draws_(draws), fallback_(fallback)
    {}
    void push(double u) { draws_.push_back(u); }
    double next() override
    {
        ++taken;
        if (draws_.empty())
            return fallback_;
        const double u = draws_.front();
        draws_.pop_front();
        return u;
    }
    int taken = 0;

private:
    std::deque<double> draws_;
    double fallback_;
};

// The draw that picks element k of n with Int(n x u).
inline double DrawFor(int k, int n) { return (k + 0.5) / n; }

#pragma once
// Figures of paired benchmark runs, printed as min / median / max: one disturbed run on a shared
// machine shows in the spread instead of moving the figure that is quoted.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace ostrel::bench {

class Series {
public:
    void add(double value) { values_.push_back(value); }
    bool empty() const { return values_.empty(); }
    double min() const { return *std::min_element(values_.begin(), values_.end()); }
    double max() const { return *std::max_element(values_.begin(), values_.end()); }
    double median() const {
        std::vector<double> sorted = values_;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

private:
    std::vector<double> values_;
};

inline void printHeader() { std::printf("%-36s %10s %10s %10s\n", "figure", "min", "median", "max"); }

inline void printRow(const std::string& name, const Series& s) {
    if (s.empty()) return;
    std::printf("%-36s %10.3f %10.3f %10.3f\n", name.c_str(), s.min(), s.median(), s.max());
}

}  // namespace ostrel::bench

// The reference values of tests/data/materials/noise_reference.txt, computed apart from the
// program by scripts/make_noise_reference.py: lines of a kind word and its numbers.
#pragma once

#include "TestSupport.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using ReferenceLines = std::map<std::string, std::vector<std::vector<float>>>;

inline ReferenceLines ReadNoiseReference() {
    ReferenceLines lines;
    std::ifstream file(TestDataPath("materials/noise_reference.txt"));
    std::string text;
    while (std::getline(file, text)) {
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream words(text);
        std::string kind;
        words >> kind;
        std::vector<float> numbers;
        for (std::string word; words >> word;)
            numbers.push_back(std::stof(word));
        lines[kind].push_back(numbers);
    }
    return lines;
}

// Values of the reference agree with the program's to this much.
constexpr float kReferenceTolerance = 1e-6f;

#pragma once

#include <string>

// A list of replacements written "from=to|from=to|…|" (the form the templates
// keep their soft hyphens in), applied in turn: each one replaces every
// occurrence of its text, left to right, in what the ones before it left.
class ReplacementList
{
public:
    static std::string apply(std::string text, const std::string &pairs);
};

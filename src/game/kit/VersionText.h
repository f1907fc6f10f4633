#pragma once
// Version texts such as "8.4" or "4.1.2", read the way the platform reads them:
// each part's leading digits, a part that is not a number counting 0.

#include <string>

namespace boutique {

class VersionText {
public:
    // The first three parts as one number: "4.1.2" -> 40102, "8.4" -> 80400.
    static int number(const std::string& version);
    // Part by part as numbers ("10.2" is above "6.0"); -1, 0 or 1.
    static int compare(const std::string& a, const std::string& b);
};

}  // namespace boutique

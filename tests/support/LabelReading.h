#pragma once
// Labels read back off the letters sheet the `contrast` verb writes beside its measures, with
// tesseract (Debian's tesseract-ocr; scripts/setup.sh installs it): a label whose letters lose
// strokes as they are drawn ("Mystcry Boxcs") does not read as its text.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace boutique::test::LabelReading {

// Whether a measure's label is read at all: it lies on the letters sheet, runs along the
// screen's rows (the wheel's numbers and a ribbon's turned text do not) and holds enough
// letters or digits to be told from a picture (three, or two with a percent sign).
bool isRead(const nlohmann::json& measure);

// The words of a label's text (those of three letters or digits or more, and short numbers
// with a percent sign, which come back whole with it) that do not come
// back in `read`, what a reader of text read of it, each with how many letters are off; empty
// when every one comes back. Case, spaces and marks aside, a word comes back whole, or one of
// eight letters or more with one letter taken for its like (an l for an I, an O for a 0).
std::string wordsMisread(const std::string& text, const std::string& read);

// A letters sheet, the measures of its labels to read, and a directory for its labels' files.
struct Sheet {
    std::filesystem::path file;
    std::vector<const nlohmann::json*> measures;
    std::filesystem::path out;
};

// Reads the labels of each sheet: for each, a line for each label that does not read as its
// text, or why the sheet cannot be read; empty when every one reads. The labels of all the
// sheets are read in one call of tesseract for each way of reading (the lists in `out`): a
// call costs about a second of loading its model before it reads, more than a screen's
// labels take to read.
std::vector<std::string> misread(const std::vector<Sheet>& sheets,
                                 const std::filesystem::path& out);
// The same for one sheet, its files in `out`.
std::string misread(const std::filesystem::path& sheet,
                    const std::vector<const nlohmann::json*>& measures,
                    const std::filesystem::path& out);

}  // namespace boutique::test::LabelReading

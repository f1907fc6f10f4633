#include "support/LabelReading.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>

#include "engine/PictureDecoder.h"
#include "engine/PngWriter.h"

namespace boutique::test::LabelReading {
namespace {

// Labels are read back with tesseract (Debian's tesseract-ocr), word by word: each word of a
// label of three letters or digits or more must come back (case aside) somewhere in what is
// read of the label, whole. A word of eight or more may slip by one letter, but only where a
// reader takes one letter for another at any size however well it is drawn (an I for an l, an
// O for a 0): a letter missing a stroke ("Mystcry Boxes", "Cuestbook", "Dcsigner", "ΓOR")
// fails at any length. Labels of fewer letters than this are numbers and marks a reader takes
// for pictures, but a short number with its percent sign (a sale's "30%"), which comes back
// whole with its sign.
constexpr std::size_t kShortestWord = 3;
constexpr std::size_t kLongWord = 8;

// The letters, digits and percent signs of a text in lower case, what a short word's
// reading is compared by: without its sign, a discount is a number read off a picture.
std::string signsOf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '%')
            out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The letters and digits of a text in lower case, what a reading is compared by: readers
// of text take spaces and marks in ways of their own.
std::string lettersOf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Letters a reader takes for one another however large and clean they are drawn (in lower
// case, as compared): I, l and 1; O and 0; S and 5; Z and 2; B and 8.
bool alike(char a, char b) {
    static const char* const kKin[] = {"il1", "o0", "s5", "z2", "b8"};
    for (const char* kin : kKin) {
        const std::string_view k(kin);
        if (k.find(a) != std::string_view::npos && k.find(b) != std::string_view::npos) return true;
    }
    return false;
}

// The edits that make `word` out of some run of `text`'s letters (a word is found in a
// reading that runs it together with its neighbours): the fewest letters changed, added or
// dropped, a slip between alike letters counting as one and any other edit as kOther.
constexpr std::size_t kOther = 1000;
std::size_t editsWithin(const std::string& word, const std::string& text) {
    std::vector<std::size_t> row(text.size() + 1, 0);  // a run may start anywhere
    for (std::size_t i = 1; i <= word.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i * kOther;
        for (std::size_t j = 1; j <= text.size(); ++j) {
            const std::size_t above = row[j];
            const char a = word[i - 1], b = text[j - 1];
            const std::size_t change = a == b ? 0 : alike(a, b) ? 1 : kOther;
            row[j] = std::min({row[j] + kOther, row[j - 1] + kOther, diagonal + change});
            diagonal = above;
        }
    }
    return *std::min_element(row.begin(), row.end());  // and end anywhere
}

}  // namespace

std::string wordsMisread(const std::string& text, const std::string& read) {
    const std::string got = lettersOf(read);
    std::string wrong;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        const std::string wanted = lettersOf(word);
        if (wanted.size() < kShortestWord) {
            // A short number with its sign comes back whole, its sign too.
            if (wanted.empty() || signsOf(word).size() < kShortestWord ||
                editsWithin(signsOf(word), signsOf(read)) == 0)
                continue;
            wrong += (wrong.empty() ? "" : ", ") + word + " (not whole)";
            continue;
        }
        const std::size_t edits = editsWithin(wanted, got);
        const std::size_t others = edits / kOther, slips = edits % kOther;
        if (others == 0 && (slips == 0 || (slips == 1 && wanted.size() >= kLongWord))) continue;
        wrong +=
            (wrong.empty() ? "" : ", ") + word + " (" + std::to_string(others + slips) + " off)";
    }
    return wrong;
}

namespace {

// A label to read: its rows of the letters sheet, and how it is read: as a line of text, a
// block of lines, or a number (digits and marks alone), which is read both as a line and as
// a word of digits and marks only and reads when either way does: tesseract takes a bold 9
// for a 3 one way and a 1 for nothing the other.
enum class ReadAs { Line, Block, Number };
struct SheetRows {
    int top;
    int height;
    ReadAs as;
};

// Each label's rows of the letters sheet, with white around them and cut to the width its
// letters take, written as a picture of its own in `out`: the files in the order of `rows`,
// or none with `error` saying why.
std::vector<std::filesystem::path> cutLabels(const std::filesystem::path& sheet,
                                             const std::vector<SheetRows>& rows,
                                             const std::filesystem::path& out, std::string& error) {
    std::ifstream in(sheet, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const auto picture = PictureDecoder::decode(bytes.data(), bytes.size(), &error);
    if (!picture) {
        error = "no letters sheet " + sheet.string() + ": " + error;
        return {};
    }
    constexpr int kMargin = 16;
    const int width = picture->width();
    std::filesystem::create_directories(out);
    std::vector<std::filesystem::path> labels;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int top = std::max(0, rows[i].top - kMargin);
        const int bottom = std::min(picture->height(), rows[i].top + rows[i].height + kMargin);
        int right = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < width; ++x) {
                if (picture->bytes()[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4] <
                    255)
                    right = std::max(right, x + 1);
            }
        }
        const int cut = std::min(width, right + kMargin);
        std::vector<std::uint8_t> rgba(std::size_t(cut) * std::size_t(bottom - top) * 4);
        for (int y = top; y < bottom; ++y) {
            std::copy_n(picture->bytes() + std::size_t(y) * std::size_t(width) * 4,
                        std::size_t(cut) * 4,
                        rgba.data() + std::size_t(y - top) * std::size_t(cut) * 4);
        }
        const auto label = out / (std::to_string(i) + ".png");
        if (!PngWriter::save(rgba.data(), cut, bottom - top, label)) {
            error = "cannot write " + label.string();
            return {};
        }
        labels.push_back(label);
    }
    return labels;
}

// A label's picture to read, and how.
struct Asked {
    std::filesystem::path picture;
    ReadAs as;
};

// Reads each picture of `asked`, in a call of tesseract for each way of reading (`out` holds
// its lists and what it wrote). The texts each picture is read as, in the order asked (a
// number both as a line and as a number), or none with `error` saying why.
std::vector<std::map<int, std::string>> readPictures(const std::vector<Asked>& asked,
                                                     const std::filesystem::path& out,
                                                     std::string& error) {
    std::filesystem::create_directories(out);
    const char* kinds[3] = {"line", "block", "number"};
    const char* options[3] = {"--psm 7", "--psm 6",
                              "--psm 8 -c tessedit_char_whitelist=0123456789,.:/%+-x"};
    std::ofstream lists[3];
    for (int kind = 0; kind < 3; ++kind)
        lists[kind].open(out / (std::string(kinds[kind]) + ".txt"));
    std::vector<std::size_t> pages[3];
    for (std::size_t i = 0; i < asked.size(); ++i) {
        for (const ReadAs as :
             {asked[i].as == ReadAs::Number ? ReadAs::Line : asked[i].as, asked[i].as}) {
            lists[int(as)] << asked[i].picture.string() << "\n";
            pages[int(as)].push_back(i);
            if (asked[i].as != ReadAs::Number) break;
        }
    }
    std::vector<std::map<int, std::string>> texts(asked.size());
    for (int kind = 0; kind < 3; ++kind) {
        lists[kind].close();
        if (pages[kind].empty()) continue;
        // One thread: the sweep's tests already run side by side.
        const std::string base = (out / kinds[kind]).string();
        const std::string command = "OMP_THREAD_LIMIT=1 tesseract '" + base + ".txt' '" + base +
                                    "' " + options[kind] + " -l eng tsv > '" + base + ".log' 2>&1";
        if (std::system(command.c_str()) != 0) {
            std::ifstream log(base + ".log");
            std::string said((std::istreambuf_iterator<char>(log)),
                             std::istreambuf_iterator<char>());
            error = "tesseract failed (scripts/setup.sh installs tesseract-ocr): " +
                    said.substr(0, 200);
            return {};
        }
        std::ifstream tsv(base + ".tsv");
        std::string line;
        std::getline(tsv, line);  // the columns' names
        while (std::getline(tsv, line)) {
            // level page block paragraph line word left top width height confidence text; the
            // pages count the list's pictures from 1
            std::vector<std::string> cells;
            std::istringstream row(line);
            for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
            if (cells.size() < 12 || cells[0] != "5" || cells[11].empty()) continue;
            const std::size_t page = std::stoul(cells[1]);
            if (page < 1 || page > pages[kind].size()) continue;
            texts[pages[kind][page - 1]][kind] += cells[11] + " ";
        }
    }
    return texts;
}

// The labels of `measures` that do not read as their texts in `read` (what each was read as),
// a line each.
std::string misreadOf(const std::vector<const nlohmann::json*>& measures,
                      const std::vector<std::map<int, std::string>>& read) {
    std::string faults;
    for (std::size_t i = 0; i < measures.size(); ++i) {
        std::string text = (*measures[i])["text"];
        // Read one way or more (a number two): it reads when one way reads it.
        const std::string shown = read[i].empty() ? "" : read[i].begin()->second;
        std::string wrong = wordsMisread(text, shown);
        for (const auto& [kind, reading] : read[i]) {
            if (wordsMisread(text, reading).empty()) wrong.clear();
        }
        if (wrong.empty()) continue;
        std::replace(text.begin(), text.end(), '\n', ' ');
        faults += "  \"" + text.substr(0, 40) + "\" reads as \"" + shown.substr(0, 60) +
                  "\": " + wrong + "\n";
    }
    return faults;
}

}  // namespace

bool isRead(const nlohmann::json& measure) {
    return measure["letters"]["top"].get<int>() >= 0 && !measure["turned"].get<bool>() &&
           (lettersOf(measure["text"].get<std::string>()).size() >= kShortestWord ||
            (!lettersOf(measure["text"].get<std::string>()).empty() &&
             signsOf(measure["text"].get<std::string>()).size() >= kShortestWord));
}

std::vector<std::string> misread(const std::vector<Sheet>& sheets,
                                 const std::filesystem::path& out) {
    std::vector<std::string> faults(sheets.size());
    std::vector<Asked> asked;
    std::vector<std::size_t> firstAsked;  // each sheet's first label among `asked`
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        std::vector<SheetRows> rows;
        for (const nlohmann::json* m : sheets[s].measures) {
            const std::string text = (*m)["text"];
            const bool number = std::none_of(text.begin(), text.end(), [](char c) {
                return std::isalpha(static_cast<unsigned char>(c));
            });
            rows.push_back({(*m)["letters"]["top"].get<int>(), (*m)["letters"]["height"].get<int>(),
                            number                                    ? ReadAs::Number
                            : (*m)["letters"]["lines"].get<int>() > 1 ? ReadAs::Block
                                                                      : ReadAs::Line});
        }
        std::string error;
        const auto labels = cutLabels(sheets[s].file, rows, sheets[s].out, error);
        if (!error.empty()) faults[s] = "  the letters cannot be read: " + error + "\n";
        firstAsked.push_back(asked.size());
        for (std::size_t i = 0; i < labels.size(); ++i) asked.push_back({labels[i], rows[i].as});
    }
    std::string error;
    const std::vector<std::map<int, std::string>> read = readPictures(asked, out, error);
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        if (!faults[s].empty()) continue;
        if (!error.empty()) {
            if (!sheets[s].measures.empty())
                faults[s] = "  the letters cannot be read: " + error + "\n";
            continue;
        }
        faults[s] = misreadOf(
            sheets[s].measures,
            std::vector<std::map<int, std::string>>(
                read.begin() + std::ptrdiff_t(firstAsked[s]),
                read.begin() + std::ptrdiff_t(firstAsked[s] + sheets[s].measures.size())));
    }
    return faults;
}

std::string misread(const std::filesystem::path& sheet,
                    const std::vector<const nlohmann::json*>& measures,
                    const std::filesystem::path& out) {
    return misread({Sheet{sheet, measures, out}}, out).front();
}

}  // namespace boutique::test::LabelReading

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct CommandLine;

// One row of the command line's table (CommandLine::Flags): a flag's name,
// the kind of value it takes and that value's range, its line in --help, and
// what it does to the parsed line. The parser and --help both read the table,
// so a flag added there is parsed, checked and described at once.
struct Flag {
    enum class Kind {
        Switch, // no value
        Number, // a finite decimal number in [Least, Most] (above Least when AboveLeast)
        Whole,  // a whole number in [WholeLeast, WholeMost]
        Size,   // WIDTHxHEIGHT, each side a whole number in [WholeLeast, WholeMost]
        Edges,  // T,R,B,L: four whole numbers in [WholeLeast, WholeMost], clockwise from the top
        Word,   // one of Words
        Text,   // any text that is not empty (a path)
    };
    // Where --help lists the flag.
    enum class Group { Mode, Every, Drawn, Headless, Autoplay };

    // A value as read; only the member of the flag's kind is set.
    struct Value {
        double Number = 0;
        uint64_t Whole = 0;
        uint64_t Width = 0, Height = 0;
        std::array<uint64_t, 4> Edges{}; // top, right, bottom, left
        size_t Word = 0; // index into Words
        std::string Text;
    };

    std::string_view Name{};            // "--seconds"
    std::string_view Alias{};           // another spelling ("-h"), or empty
    Kind Type = Kind::Switch;
    Group Section = Group::Every;
    std::string_view Meta{};            // the value's name in --help: "N", "FILE"
    std::string_view Noun{};            // the value in messages: "a number of seconds"
    std::string_view Example{};         // a good value, for messages: "120"
    std::string_view Default{};         // shown in --help when not empty
    std::string_view Help{};            // the description in --help (wrapped there)
    double Least = 0, Most = 0;       // Number
    bool AboveLeast = false;          // Number: Least itself is refused
    uint64_t WholeLeast = 0, WholeMost = 0; // Whole, Size, Edges
    std::vector<std::string_view> Words{};    // Word
    // Writes the value into the line.
    void (*Store)(CommandLine&, const Value&) = nullptr;
    // Once the whole line is read: why this flag, given, cannot run with the
    // rest (one line naming the fix), or empty when it can.
    std::string (*Conflict)(const CommandLine&, std::string_view name) = nullptr;

    bool TakesValue() const { return Type != Kind::Switch; }
    // The range in words ("from 1 to 1000000", "above 0, up to 600"); empty
    // for kinds without one. --help and the messages both show it.
    std::string RangeText() const;
    // Reads `text` as this flag's value: true and `out` set, or false.
    bool Read(const std::string& text, Value& out) const;
    // "--seconds takes ..., not 'x'" and "--seconds needs a value: ...".
    std::string Refusal(const std::string& given) const;
    std::string Missing() const;
    // What the value is, with its range and an example.
    std::string Described() const;
};

// `text` as it may be shown on one line of a message: control characters
// (a newline above all) written as escapes.
std::string Escaped(std::string_view text);

} // namespace app

// One line of JSON parsed into its values, in document order, for a reader that then looks at them
// by name: numbers as read, strings kept as UTF-8 and turned into UTF-16 on demand, objects and
// arrays as lists of members. A fault in the line is told with the byte column (from 1) where it is,
// and so is any value a reader later finds wrong. The memory of one line is kept for the next, so a
// stream of similar lines allocates nearly nothing once under way.
//
// Two routes read a line. nlohmann-json's event parser reads any line and decides every fault. The
// plain route comes first and takes only the lines that entities writes for nearly every entity: an
// object of numbers, of strings without escapes and of objects as such, well-formed throughout.
// It gives exactly the values the parser would give, in a fraction of the time; any line it does not
// take in full goes to the parser as if it had never looked.
//
// Lone surrogates: a text that is not valid Unicode (UTF-16 with a surrogate that has no partner)
// is carried as the \u escape of that unit, as JSON writes any other; the parser refuses such
// escapes, so the line is read with each of them taken in as the one code unit it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class JsonLine {
public:
    enum class Type : uint8_t { Null, Bool, Integer, Number, String, Object, Array };

    // A value. Integer: an integer that fits 64 bits (integer and number hold it); Number: any other
    // number; String: text holds it as UTF-8; Object and Array: their members are first to first +
    // count - 1. A text is valid until the next line is parsed.
    struct Value {
        Type type = Type::Null;
        bool boolean = false;
        int64_t integer = 0;
        double number = 0;
        std::string_view text;
        uint32_t first = 0;
        uint32_t count = 0;
    };
    // A member of an object, by its key, or an element of an array (whose key is empty).
    struct Member {
        std::string_view key;
        uint32_t value;
    };

    // The most containers a line may open one within another; deeper ones are refused.
    static constexpr size_t kMaxDepth = 4;

    // Which routes Parse may take: both, or the parser alone (for tests that hold the two to the
    // same values).
    enum class Route { Any, ParserOnly };

    JsonLine();
    ~JsonLine();
    JsonLine(const JsonLine&) = delete;
    JsonLine& operator=(const JsonLine&) = delete;

    // Parses one line: exactly one JSON value with blanks around it. False when it is not, with
    // FaultColumn and Fault telling where and what; the values read up to there stay readable.
    bool Parse(std::string_view line, Route route = Route::Any);
    size_t FaultColumn() const { return faultColumn_; }
    const std::string& Fault() const { return fault_; }
    // Whether the line last parsed took the plain route.
    bool TookPlainRoute() const { return plain_; }

    // Values by number: 0 is the line's own value, the rest follow in document order.
    const Value& At(uint32_t value) const { return values_[value]; }
    size_t Values() const { return values_.size(); }
    const Member& MemberAt(uint32_t i) const { return members_[i]; }
    // The text of string value number `value` as UTF-16, with its lone surrogates.
    std::u16string Utf16(uint32_t value) const;
    // The byte column, from 1, where value number `value` starts in the line last parsed.
    size_t Column(uint32_t value) const;

    // A text of the line as a message shows it: quoted, control characters escaped, long ones cut.
    static std::string Quote(std::string_view utf8);

private:
    struct Handler;
    friend struct Handler;
    class Plain;
    friend class Plain;
    struct Fix {  // occurrence `nth` of U+FFFD in the text of value `value` stands for the code unit `unit`
        uint32_t value, nth;
        char16_t unit;
    };
    struct Open {  // a container being read: its value, where its members begin in pending_, its keys' marks
        uint32_t value;
        size_t pending;
        uint64_t keys;
    };

    void Reset(std::string_view line);
    // The steps both routes take. Value: a new value of type t, a member of the container open
    // around it. Key: the next value's key; false when the container already has it. String: a
    // new string value. A text is a view into the line, or with `owned` a text of the parser's,
    // taken over.
    Value& AddValue(Type t);
    bool AddKey(std::string_view key, std::string* owned);
    void AddString(std::string_view text, std::string* owned);
    // The text kept, and its U+FFFD that stand for lone surrogates noted for value `value` (none
    // for a key).
    std::string_view Keep(std::string_view text, std::string* owned, uint32_t value);
    bool OpenContainer(Type t);
    void CloseContainer();
    bool Fail(uint32_t value, std::string what);

    bool TakeSurrogates(std::string_view line);

    std::string_view line_;
    bool plain_ = false;
    std::string patched_;             // the line with each lone surrogate's escape read as U+FFFD
    std::vector<char16_t> replaced_;  // per U+FFFD of the patched line in document order: 0 or the unit
    size_t nextReplaced_ = 0;
    std::vector<Fix> fixes_;

    std::vector<Value> values_;
    std::vector<Member> members_;
    std::vector<Member> pending_;
    std::vector<Open> open_;
    std::deque<std::string> owned_;  // the parser's texts, taken over, in place; their room is kept
    size_t usedOwned_ = 0;
    std::string_view key_;

    size_t faultColumn_ = 0;
    std::string fault_;
};

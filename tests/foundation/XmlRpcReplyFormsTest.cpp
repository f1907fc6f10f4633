// What the codec reads from replies in every form a server may write, and what it refuses:
// the values as the game has always read them, quirks of the wire format included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/XmlRpcCodec.h"

using namespace boutique;

namespace {

// Wraps a whole value element, written by the caller, in the envelope of a successful reply, so
// cases can pass a value that is odd, malformed or missing.
std::string replyWith(const std::string& valueXml) {
    return "<?xml version=\"1.0\"?><methodResponse><params><param>" + valueXml +
           "</param></params></methodResponse>";
}

// Wraps struct members in a fault envelope; each case chooses the members, their order and their
// types.
std::string faultWith(const std::string& members) {
    return "<?xml version=\"1.0\"?><methodResponse><fault><value><struct>" + members +
           "</struct></value></fault></methodResponse>";
}

// One struct member with its name before its value; cases that need the value first write the
// member out by hand.
std::string member(const std::string& name, const std::string& valueXml) {
    return "<member><name>" + name + "</name>" + valueXml + "</member>";
}

// Equal down to the bits of reals and dates (== would take -0 for 0).
bool sameValue(const Value& a, const Value& b) {
    // Values of different types are unequal at once, so each branch below may read both sides
    // through the same accessor.
    if (a.type() != b.type()) return false;
    // Comparing object bytes tells -0.0 from 0.0, whose sign bits differ, and makes reals equal
    // only to the last bit, with no tolerance.
    const auto sameBits = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    switch (a.type()) {
        case Value::Type::Real:
            // This bitwise path is what lets NegativeZero fail if -0 were read as 0.
            return sameBits(a.asDouble(), b.asDouble());
        case Value::Type::Date:
            // Dates are compared by their stored double, so DateFraction's 0.5 s and the 123456 µs
            // of DateFractionCutToMicroseconds must come out exactly.
            return sameBits(a.asDate().sinceReference, b.asDate().sinceReference);
        case Value::Type::Array:
            // Arrays recurse element by element, so reals nested at any depth are still compared
            // by bits.
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!sameValue(a[i], b[i])) return false;
            }
            return true;
        case Value::Type::Dictionary: {
            const Dictionary& x = a.asDictionary();
            const Dictionary& y = b.asDictionary();
            if (x.size() != y.size()) return false;
            // Both dictionaries are walked in step once their sizes match, so this holds only when
            // equal dictionaries list their members in the same order.
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
                if (i->first != j->first || !sameValue(i->second, j->second)) return false;
            }
            return true;
        }
        default:
            // The remaining types fall back to Value's own equality.
            return a == b;
    }
}

// Shorthand for a date value given as seconds since the Unix epoch.
Value date(double unix) {
    return Value(Date::fromUnix(unix));
}

// 2024-01-02T03:04:05Z
constexpr double kJan2 = 1704164645;

// One reply and the value it must read as; name labels the failure messages.
struct ReadCase {
    const char* name;
    std::string xml;
    Value expected;
};

}  // namespace

// Every accepted form, from integers to the envelope, must read as its expected value, compared
// with sameValue so that reals and dates match bit for bit.
TEST(XmlRpcReplyForms, ReadsEveryFormAsBefore) {
    // Two members both named k, holding 1 and then 2; LastOfTwoEqualNames expects the later one to
    // replace the earlier.
    const std::string laterMember =
        member("k", "<value><i4>1</i4></value>") + member("k", "<value><i4>2</i4></value>");
    // IntLowest is written -2147483647 - 1 because the literal 2147483648 does not fit in int, so
    // negating it would give a wider type. DateFractionCutToMicroseconds drops the seventh digit
    // instead of rounding: .1234567 gives 123456 µs, not 123457. DateDayRollsOver reads 29
    // February of a non-leap year as 1 March, while day 32 is refused in the next test.
    // DeclaredLatin1 turns the single byte E9 into the UTF-8 pair C3 A9. A referenced carriage
    // return survives, while a raw one becomes a line feed. TextBetweenElementsIgnored keeps "1" a
    // string, as its value has no type.
    const ReadCase cases[] = {
        // Integers.
        {"I4", replyWith("<value><i4>-17</i4></value>"), Value(-17)},
        {"Int", replyWith("<value><int>2147483647</int></value>"), Value(2147483647)},
        {"IntLowest", replyWith("<value><int>-2147483648</int></value>"), Value(-2147483647 - 1)},
        {"IntSignAndZeros", replyWith("<value><i4>+007</i4></value>"), Value(7)},
        {"I8", replyWith("<value><i8>-9223372036854775808</i8></value>"),
         Value(std::numeric_limits<long long>::min())},
        {"ExI8", replyWith("<value><ex:i8>1099511627776</ex:i8></value>"), Value(1LL << 40)},
        // Booleans, nil.
        {"True", replyWith("<value><boolean>1</boolean></value>"), Value(true)},
        {"False", replyWith("<value><boolean>0</boolean></value>"), Value(false)},
        {"Nil", replyWith("<value><nil/></value>"), Value()},
        {"ExNil", replyWith("<value><ex:nil/></value>"), Value()},
        {"NilIgnoresItsText", replyWith("<value><nil>x</nil></value>"), Value()},
        // Reals: the library's decimal reading, and strtod for what it cannot read.
        {"Double", replyWith("<value><double>0.1</double></value>"), Value(0.1)},
        {"DoubleBareFraction", replyWith("<value><double>-.5</double></value>"), Value(-0.5)},
        {"DoubleTrailingPoint", replyWith("<value><double>+5.</double></value>"), Value(5.0)},
        {"NegativeZero", replyWith("<value><double>-0</double></value>"), Value(-0.0)},
        {"Exponent", replyWith("<value><double>1e3</double></value>"), Value(1000.0)},
        {"LeadingSpaceThroughStrtod", replyWith("<value><double> 2.5</double></value>"),
         Value(2.5)},
        // Text: a value with no type is a string and keeps its white space.
        {"BareText", replyWith("<value>  two  words </value>"), Value("  two  words ")},
        {"OnlySpaces", replyWith("<value>   </value>"), Value("   ")},
        {"EmptyValue", replyWith("<value></value>"), Value("")},
        {"SelfClosedValue", replyWith("<value/>"), Value("")},
        {"SelfClosedString", replyWith("<value><string/></value>"), Value("")},
        {"StringKeepsSpaces", replyWith("<value><string> a </string></value>"), Value(" a ")},
        {"Entities", replyWith("<value>&amp;&lt;&gt;&quot;&apos;&#65;&#x42;</value>"),
         Value("&<>\"'AB")},
        {"LineBreaksNormalised", replyWith("<value>a\r\nb\rc\nd</value>"), Value("a\nb\nc\nd")},
        {"ReferencedCarriageReturn", replyWith("<value>a&#13;b&#xD;</value>"), Value("a\rb\r")},
        {"BeyondTheBasicPlane", replyWith("<value>\xF0\x9F\x91\x97&#x1F460;&#128087;</value>"),
         Value("\U0001F457\U0001F460\U0001F457")},
        {"PrivateUse", replyWith("<value>\xEE\x80\x80&#xE000;\xEE\x80\x81</value>"),
         Value("\uE000\uE000\uE001")},
        {"TextAroundATypeIgnored", replyWith("<value> x <i4>1</i4> y </value>"), Value(1)},
        {"Comment", replyWith("<value>a<!-- note -->b</value>"), Value("ab")},
        {"Cdata", replyWith("<value><string><![CDATA[<&>]]></string></value>"), Value("<&>")},
        // Base64.
        {"Base64", replyWith("<value><base64>AAEC\nAwQ=</base64></value>"),
         Value(Data{0, 1, 2, 3, 4})},
        {"Base64LineBreaksAndSpaces", replyWith("<value><base64>\r\n AAEC \r\n</base64></value>"),
         Value(Data{0, 1, 2})},
        {"Base64PaddingInTheMiddle", replyWith("<value><base64>A=A=</base64></value>"),
         Value(Data{0})},
        {"Base64SkipsOtherCharacters", replyWith("<value><base64>!!QUJD</base64></value>"),
         Value(Data{'A', 'B', 'C'})},
        {"EmptyBase64", replyWith("<value><base64></base64></value>"), Value(Data{})},
        // Dates.
        {"DateBasic",
         replyWith("<value><dateTime.iso8601>20240102T03:04:05</dateTime.iso8601>"
                   "</value>"),
         date(kJan2)},
        {"DateDashed",
         replyWith("<value><dateTime.iso8601>2024-01-02T03:04:05Z"
                   "</dateTime.iso8601></value>"),
         date(kJan2)},
        {"DateCompact",
         replyWith("<value><dateTime.iso8601>20240102T030405</dateTime.iso8601>"
                   "</value>"),
         date(kJan2)},
        {"DateFraction",
         replyWith("<value><dateTime.iso8601>20240102T03:04:05.5"
                   "</dateTime.iso8601></value>"),
         date(kJan2 + 0.5)},
        {"DateFractionCutToMicroseconds",
         replyWith("<value><dateTime.iso8601>20240102T03:04:05.1234567</dateTime.iso8601>"
                   "</value>"),
         date(kJan2 + 123456 / 1e6)},
        {"DateDayRollsOver",
         replyWith("<value><dateTime.iso8601>20230229T00:00:00"
                   "</dateTime.iso8601></value>"),
         date(1677628800)},  // 1 March 2023
        {"FirstYear",
         replyWith("<value><dateTime.iso8601>00010101T00:00:00</dateTime.iso8601>"
                   "</value>"),
         date(-62135596800.0)},
        // Structs and arrays.
        {"Struct",
         replyWith("<value><struct>" + member("a", "<value><i4>1</i4></value>") +
                   member("b", "<value>x</value>") + "</struct></value>"),
         Value(Dictionary{{"a", 1}, {"b", "x"}})},
        {"ValueBeforeName",
         replyWith("<value><struct><member><value><i4>1</i4></value><name>a</name></member>"
                   "</struct></value>"),
         Value(Dictionary{{"a", 1}})},
        {"LastOfTwoEqualNames", replyWith("<value><struct>" + laterMember + "</struct></value>"),
         Value(Dictionary{{"k", 2}})},
        {"NameKeepsSpaces",
         replyWith("<value><struct>" + member(" a ", "<value/>") + "</struct></value>"),
         Value(Dictionary{{" a ", ""}})},
        {"EmptyName",
         replyWith("<value><struct><member><name/><value/></member></struct>"
                   "</value>"),
         Value(Dictionary{{"", ""}})},
        {"EmptyStruct", replyWith("<value><struct/></value>"), Value(Dictionary{})},
        {"Array",
         replyWith("<value><array><data><value><i4>1</i4></value><value>two</value>"
                   "<value><array><data/></array></value></data></array></value>"),
         Value(Array{1, "two", Array{}})},
        {"TextBetweenElementsIgnored",
         replyWith("<value><struct> j <member> k <name>a</name> l <value>1</value> m </member>"
                   "</struct></value>"),
         Value(Dictionary{{"a", "1"}})},
        // The envelope.
        {"NoDeclaration",
         "<methodResponse><params><param><value>a</value></param></params></methodResponse>",
         Value("a")},
        {"PythonStyle",
         "<?xml version='1.0'?>\n<methodResponse>\n<params>\n<param>\n"
         "<value><string>a</string></value>\n</param>\n</params>\n</methodResponse>\n",
         Value("a")},
        {"DeclaredUtf8Standalone",
         "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>" + std::string("\n") +
             "<methodResponse><params><param><value>a</value></param></params></methodResponse>",
         Value("a")},
        {"DeclaredLatin1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><methodResponse><params><param>"
         "<value>caf\xe9</value></param></params></methodResponse>",
         Value("caf\xC3\xA9")},
        {"OtherVersion",
         "<?xml version=\"1.1\"?><methodResponse><params><param><value>a</value></param>"
         "</params></methodResponse>",
         Value("a")},
    };
    for (const ReadCase& c : cases) {
        const XmlRpcReply reply = XmlRpcCodec::decodeResponse(c.xml);
        // ASSERT stops at the first case that cannot be read, naming it and the codec's message,
        // before its result is compared.
        ASSERT_TRUE(reply.succeeded()) << c.name << ": " << reply.message;
        // On a mismatch both values are printed through describe, the read one first.
        EXPECT_TRUE(sameValue(reply.result, c.expected))
            << c.name << ": " << reply.result.describe() << " instead of " << c.expected.describe();
    }
}

// Faults must yield their code and text whatever the member order, with extra members ignored and
// the text kept as written, spaces included and references resolved.
TEST(XmlRpcReplyForms, ReadsFaultsAsBefore) {
    struct Case {
        const char* name;
        std::string xml;
        int code;
        const char* text;
    };
    // BareTextAndExtraMembers puts faultString first, adds an array member and gives the code as
    // an i4 of -1. Escapes checks that references in a fault text resolve as in any string, &#13;
    // and one beyond the basic plane included.
    const Case cases[] = {
        {"Plain",
         faultWith(member("faultCode", "<value><int>4</int></value>") +
                   member("faultString", "<value><string>Too many calls</string></value>")),
         4, "Too many calls"},
        {"BareTextAndExtraMembers",
         faultWith(member("faultString", "<value> no such user </value>") +
                   member("extra", "<value><array><data/></array></value>") +
                   member("faultCode", "<value><i4>-1</i4></value>")),
         -1, " no such user "},
        {"Escapes",
         faultWith(member("faultCode", "<value><i4>0</i4></value>") +
                   member("faultString", "<value>&lt;b&gt;&#x1F457;&#13;</value>")),
         0, "<b>\U0001F457\r"},
    };
    for (const Case& c : cases) {
        const XmlRpcReply reply = XmlRpcCodec::decodeResponse(c.xml);
        // Code and message are compared only once the reply is known to be a fault; for a fault,
        // message holds the faultString.
        ASSERT_TRUE(reply.isFault()) << c.name << ": " << reply.message;
        EXPECT_EQ(reply.faultCode, c.code) << c.name;
        EXPECT_EQ(reply.message, c.text) << c.name;
    }
}

// Every case must fail and give a non-empty message; the wording itself is not checked.
TEST(XmlRpcReplyForms, RefusesWhatWasAlwaysRefused) {
    // A valid faultCode and faultString, reused so that each fault case changes only one thing.
    const std::string code = member("faultCode", "<value><i4>4</i4></value>");
    const std::string text = member("faultString", "<value>x</value>");
    // A well-formed reply with no declaration, which the not-well-formed cases extend with junk
    // before or after it.
    const std::string valid =
        "<methodResponse><params><param><value>a</value></param></params></methodResponse>";
    struct Case {
        const char* name;
        std::string xml;
    };
    // Many refusals mirror forms accepted above. 2147483648 is one past the 2147483647 that Int
    // reads. Spaces are refused around integers and after a double, although strtod takes a
    // leading one. A Z is accepted after a plain time but refused after a fraction. &#X41; is
    // refused while &#x42; reads. For faultCode, i4 or int is accepted but i8 is refused. Day 32
    // is refused where 29 February rolls over. ParamsAndFault refuses an envelope carrying both.
    const Case cases[] = {
        // Scalars the library does not read.
        {"IntAboveRange", replyWith("<value><int>2147483648</int></value>")},
        {"IntLeadingSpace", replyWith("<value><i4> 5</i4></value>")},
        {"IntTrailingSpace", replyWith("<value><i4>5 </i4></value>")},
        {"IntEmpty", replyWith("<value><i4></i4></value>")},
        {"I8Empty", replyWith("<value><i8></i8></value>")},
        {"I8LeadingSpace", replyWith("<value><i8> 5</i8></value>")},
        {"BooleanWord", replyWith("<value><boolean>true</boolean></value>")},
        {"DoubleTrailingSpace", replyWith("<value><double>1.5 </double></value>")},
        {"DoublePointOnly", replyWith("<value><double>.</double></value>")},
        {"DoubleOverflow", replyWith("<value><double>1e999</double></value>")},
        {"Base64ShortOfAByte", replyWith("<value><base64>QQ</base64></value>")},
        {"Base64ThreePads", replyWith("<value><base64>AA===</base64></value>")},
        {"Base64ReferencedCarriageReturn", replyWith("<value><base64>&#13;</base64></value>")},
        {"DateSecond60", replyWith("<value><dateTime.iso8601>20240131T23:59:60</dateTime.iso8601>"
                                   "</value>")},
        {"DateDay32", replyWith("<value><dateTime.iso8601>20240132T03:04:05</dateTime.iso8601>"
                                "</value>")},
        {"DateYearZero", replyWith("<value><dateTime.iso8601>00000131T03:04:05"
                                   "</dateTime.iso8601></value>")},
        {"DateCommaFraction", replyWith("<value><dateTime.iso8601>20240102T03:04:05,25Z"
                                        "</dateTime.iso8601></value>")},
        {"DateFractionAndZone", replyWith("<value><dateTime.iso8601>20240102T03:04:05.5Z"
                                          "</dateTime.iso8601></value>")},
        {"DateWithoutSeconds", replyWith("<value><dateTime.iso8601>20240102T03:04"
                                         "</dateTime.iso8601></value>")},
        {"DateOffset", replyWith("<value><dateTime.iso8601>20240102T03:04:05+01:00"
                                 "</dateTime.iso8601></value>")},
        {"DateSpace", replyWith("<value><dateTime.iso8601> 20240102T03:04:05"
                                "</dateTime.iso8601></value>")},
        // Structure.
        {"UnknownType", replyWith("<value><matrix>1</matrix></value>")},
        {"TwoTypes", replyWith("<value><i4>1</i4><i4>2</i4></value>")},
        {"TypeWithElements", replyWith("<value><string><i4>1</i4></string></value>")},
        {"MemberWithTwoNames", replyWith("<value><struct><member><name>a</name><name>b</name>"
                                         "</member></struct></value>")},
        {"MemberWithoutValue", replyWith("<value><struct><member><name>a</name></member>"
                                         "</struct></value>")},
        {"NotAMember", replyWith("<value><struct><value/></struct></value>")},
        {"ArrayWithoutData", replyWith("<value><array><value/></array></value>")},
        {"DataHoldsNotAValue", replyWith("<value><array><data><i4>1</i4></data></array></value>")},
        {"NoParam", "<methodResponse><params></params></methodResponse>"},
        {"TwoParams",
         "<methodResponse><params><param><value>a</value></param>"
         "<param><value>b</value></param></params></methodResponse>"},
        {"ParamWithoutValue", "<methodResponse><params><param/></params></methodResponse>"},
        {"FaultCodeI8", faultWith(member("faultCode", "<value><i8>4</i8></value>") + text)},
        {"FaultCodeText", faultWith(member("faultCode", "<value>4</value>") + text)},
        {"FaultWithoutText", faultWith(code)},
        {"FaultTextNotAString",
         faultWith(code + member("faultString", "<value><i4>1</i4></value>"))},
        {"FaultNotAStruct", "<methodResponse><fault><value>x</value></fault></methodResponse>"},
        {"ParamsAndFault", "<methodResponse><params/><fault/></methodResponse>"},
        // XML that is not well formed.
        {"JunkAfterTheRoot", valid + "junk"},
        {"SecondRoot", valid + "<methodResponse/>"},
        {"TextBeforeTheRoot", "x" + valid},
        {"DeclarationNotAtTheStart", " <?xml version=\"1.0\"?>" + valid},
        {"ByteOrderMarkThenSpace", "\xEF\xBB\xBF " + valid},
        {"UndefinedEntity", replyWith("<value>&foo;</value>")},
        {"BareAmpersand", replyWith("<value>a & b</value>")},
        {"UppercaseHexReference", replyWith("<value>&#X41;</value>")},
        {"ReferenceToAControlCharacter", replyWith("<value>&#1;</value>")},
        {"ReferenceToNul", replyWith("<value>&#0;</value>")},
        {"ReferenceToANonCharacter", replyWith("<value>&#xFFFE;</value>")},
        {"ReferenceToASurrogate", replyWith("<value>&#xD800;</value>")},
        {"RawControlCharacter", replyWith("<value>a\x01</value>")},
        {"RawSurrogate", replyWith("<value>\xED\xA0\x80</value>")},
        {"OverlongUtf8", replyWith("<value>\xC0\xAF</value>")},
        {"TruncatedUtf8", replyWith("<value>\xE2\x82</value>")},
        {"CdataEndInText", replyWith("<value>a]]>b</value>")},
        {"DuplicateAttribute", replyWith("<value a=\"1\" a=\"2\">x</value>")},
        {"MismatchedEndTag", replyWith("<value><string>x</i4></value>")},
        {"UnclosedRoot", "<methodResponse><params><param><value>a</value></param></params>"},
        {"CommentWithDoubleHyphen", replyWith("<value>a<!-- x -- y -->b</value>")},
    };
    // EXPECT rather than ASSERT, so one run reports every case that was read instead of refused,
    // each with the value it was read as.
    for (const Case& c : cases) {
        const XmlRpcReply reply = XmlRpcCodec::decodeResponse(c.xml);
        EXPECT_TRUE(reply.failed()) << c.name << " was read as " << reply.result.describe();
        // A refusal with an empty message fails too: the caller must always have a reason to show.
        EXPECT_FALSE(reply.message.empty()) << c.name;
    }
}

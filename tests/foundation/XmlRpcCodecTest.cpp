/*
 * Tests XmlRpcCodec, which turns Values into XML-RPC call and response documents and reads them
 * back. A parameterised round trip sends each kind of value through encodeResponse/decodeResponse
 * and through encodeCall/decodeCall. Other tests pin the exact wire forms, the precision of reals,
 * values that cannot be encoded, faults, and forms written by other servers. Malformed, hostile or
 * oversized input must fail with a message. The encoders give a result that tests false on refusal
 * and can fill an error string, while decodeResponse returns an XmlRpcReply whose kind is success,
 * fault or failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/XmlRpcCodec.h"

using namespace boutique;

namespace {

// Wraps innermost in the given number of one-element arrays. For example, nested(2, x) gives
// [[x]], so the value sits that many arrays deep.
Value nested(int levels, Value innermost) {
    Value v = std::move(innermost);
    for (int i = 0; i < levels; ++i) v = Value(Array{v});
    return v;
}

// Puts one value element inside a minimal successful methodResponse, so hand-written value XML can
// be fed to decodeResponse.
std::string response(const std::string& valueXml) {
    return "<?xml version=\"1.0\"?><methodResponse><params><param>" + valueXml +
           "</param></params></methodResponse>";
}

// Holds each byte value from 0 through 255 exactly once, so every byte passes through base64.
Data allBytes() {
    Data bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
}

struct RoundTripCase {
    const char* name;
    Value value;
};

// Lets GoogleTest print a case by its name instead of dumping the whole Value.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

class XmlRpcRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

}  // namespace

// Each value must decode equal both as a response result and as the first of two call parameters,
// and the call must come back with exactly two parameters.
TEST_P(XmlRpcRoundTrip, ComesBackEqualAsResultAndAsParameter) {
    const Value& value = GetParam().value;

    auto xml = XmlRpcCodec::encodeResponse(value);
    ASSERT_TRUE(xml);
    XmlRpcReply reply = XmlRpcCodec::decodeResponse(*xml);
    ASSERT_TRUE(reply.succeeded()) << reply.message;
    EXPECT_EQ(reply.result, value) << reply.result.describe();

    auto call = XmlRpcCodec::encodeCall("fashionQuorConnect", Array{value, Value(7)});
    ASSERT_TRUE(call);
    auto decoded = XmlRpcCodec::decodeCall(*call);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->method, "fashionQuorConnect");
    ASSERT_EQ(decoded->params.size(), 2u);
    EXPECT_EQ(decoded->params[0], value) << decoded->params[0].describe();
}

// Cases cover the int32 limits and values beyond them, booleans, reals, text with markup,
// non-ASCII characters and line breaks, several dates, data, nil, empty containers, and a mixed
// struct. The last case nests exactly kMaxDepth arrays. The final lambda names each instance after
// its case.
INSTANTIATE_TEST_SUITE_P(
    EveryType, XmlRpcRoundTrip,
    ::testing::Values(
        RoundTripCase{"Zero", Value(0)}, RoundTripCase{"Negative", Value(-17)},
        RoundTripCase{"Int32Max", Value(2147483647)},
        RoundTripCase{"Int32Min", Value(-2147483647 - 1)},
        RoundTripCase{"BeyondInt32", Value(2147483648LL)},
        RoundTripCase{"Int64Min", Value(std::numeric_limits<long long>::min())},
        RoundTripCase{"True", Value(true)}, RoundTripCase{"False", Value(false)},
        RoundTripCase{"Double", Value(0.1)}, RoundTripCase{"NegativeDouble", Value(-1234.5678)},
        RoundTripCase{"Timestamp", Value(1704164645.123456)},
        RoundTripCase{"EmptyString", Value("")},
        RoundTripCase{"Markup", Value("<b>Gifts & \"likes\"</b> 'x' ]]>")},
        RoundTripCase{"Unicode", Value("Grüße, 東京 ✓ 👗")},
        RoundTripCase{"TabsAndLineBreaks", Value("a\tb\nc\r\nd\r")},
        // The codec's own escape characters must come through as themselves.
        RoundTripCase{"PrivateUseCharacters",
                      Value("\uE000\uE001\uE000\uE000 \uE401\uE7FF \uE000x")},
        RoundTripCase{"Date", Value(Date::fromUnix(1700000000))},
        RoundTripCase{"DateBefore1970", Value(Date::fromUnix(-86400.0 * 365 * 30))},
        RoundTripCase{"ReferenceDate", Value(Date{0})}, RoundTripCase{"Data", Value(allBytes())},
        RoundTripCase{"EmptyData", Value(Data{})}, RoundTripCase{"Nil", Value()},
        RoundTripCase{"EmptyArray", Value(Array{})},
        RoundTripCase{"EmptyStruct", Value(Dictionary{})},
        RoundTripCase{"Mixed",
                      Value(Dictionary{{"flags", Dictionary{{"reqSettings", true}}},
                                       {"odd <&> key", 1},
                                       {"\U0001F457 key", "\U0001F460"},
                                       {"list", Array{1, "two", 3.5, Value(), Array{Data{9}}}},
                                       {"when", Date::fromUnix(1234567890)}})},
        RoundTripCase{"DeepestAllowed", nested(XmlRpcCodec::kMaxDepth, Value("bottom"))}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the tags peers see: i4 for a small integer, i8 for 2^40 = 1099511627776, boolean written
// as 1, and the base64 and nil elements.
TEST(XmlRpcCodec, WritesTheWireFormsPeersExpect) {
    auto xml = XmlRpcCodec::encodeCall(
        "settings", Array{Value(5), Value(1LL << 40), Value(true),
                          Value(Date::fromUnix(1704164645.75)), Value(Data{0, 1, 2}), Value()});
    ASSERT_TRUE(xml);
    EXPECT_NE(xml->find("<methodName>settings</methodName>"), std::string::npos);
    EXPECT_NE(xml->find("<i4>5</i4>"), std::string::npos) << *xml;
    EXPECT_NE(xml->find("<i8>1099511627776</i8>"), std::string::npos) << *xml;
    EXPECT_NE(xml->find("<boolean>1</boolean>"), std::string::npos) << *xml;
    // Whole seconds only: the fraction would make strict readers refuse the date.
    EXPECT_NE(xml->find("<dateTime.iso8601>20240102T03:04:05</dateTime.iso8601>"),
              std::string::npos)
        << *xml;
    const std::size_t base64 = xml->find("<base64>");
    ASSERT_NE(base64, std::string::npos) << *xml;
    // The encoded bytes must appear after the opening base64 tag and before its closing tag.
    EXPECT_LT(xml->find("AAEC", base64), xml->find("</base64>", base64)) << *xml;
    EXPECT_NE(xml->find("<nil/>"), std::string::npos) << *xml;
}

TEST(XmlRpcCodec, KeepsRealsToAboutFourteenDigitsAtAnyMagnitude) {
    // xmlrpc-c writes and reads decimal fractions with its own routines, which drift in
    // the last digits of very large or very small numbers.
    for (double d : {-2.5e100, 1.0e-300, 6.02214076e23, 123456789.12345679, 0.30000000000000004}) {
        XmlRpcReply reply = XmlRpcCodec::decodeResponse(*XmlRpcCodec::encodeResponse(Value(d)));
        ASSERT_TRUE(reply.succeeded()) << reply.message;
        ASSERT_TRUE(reply.result.isReal());
        // A ratio within 1e-13 of 1 allows about fourteen significant digits whatever the
        // exponent, from 1e-300 up to 2.5e100.
        EXPECT_NEAR(reply.result.asDouble() / d, 1.0, 1e-13) << d;
    }
}

TEST(XmlRpcCodec, RefusesValuesTheFormatCannotCarry) {
    struct Case {
        const char* name;
        Value value;
    };
    // Each case must fail both encoders and leave a non-empty error. A single bad value inside a
    // struct must sink the whole document.
    const Case cases[] = {
        {"NaN", Value(std::nan(""))},
        {"Infinity", Value(std::numeric_limits<double>::infinity())},
        {"Uid", Value(Uid{3})},
        {"ControlCharacter", Value(std::string("name\x01"))},
        {"NulInText", Value(std::string("a\0b", 3))},
        {"NotUtf8", Value(std::string("\xff\xfe"))},
        {"ControlCharacterInKey", Value(Dictionary{{std::string("k\x02"), 1}})},
        {"Year10000", Value(Date::fromUnix(253402300800.0))},
        {"TooDeep", nested(XmlRpcCodec::kMaxDepth + 1, Value(1))},
        {"BadValueInsideStruct", Value(Dictionary{{"ok", 1}, {"bad", std::nan("")}})},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(XmlRpcCodec::encodeCall("m", Array{c.value}, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_FALSE(XmlRpcCodec::encodeResponse(c.value)) << c.name;
    }
}

// A fault's code and its string, which holds markup and a character outside the Basic Multilingual
// Plane, must come back unchanged.
TEST(XmlRpcCodec, ReadsFaults) {
    XmlRpcReply reply =
        XmlRpcCodec::decodeResponse(XmlRpcCodec::encodeFault(4, "Too many <calls> \U0001F457"));
    ASSERT_TRUE(reply.isFault());
    EXPECT_EQ(reply.faultCode, 4);
    EXPECT_EQ(reply.message, "Too many <calls> \U0001F457");
}

TEST(XmlRpcCodec, ReadsTheFormsOtherServersWrite) {
    struct Case {
        const char* xml;
        Value expected;
    };
    // These forms must all be accepted: a plain int tag, decimal and hex character references
    // (carriage returns among them), and CDATA kept literally. So must text with no type tag, read
    // as a string, base64 split across lines, both the dashed and the compact date forms, and a
    // struct.
    const Case cases[] = {
        {"<value><int>-3</int></value>", Value(-3)},
        {"<value><string>a&#13;b&#xD;c&#x1F457;d&#128087;\xF0\x9F\x91\x97&#xE000;</string></value>",
         Value("a\rb\rc\U0001F457d\U0001F457\U0001F457\uE000")},
        {"<value><string><![CDATA[&#x1F457; \xF0\x9F\x91\x97]]></string></value>",
         Value("&#x1F457; \U0001F457")},
        {"<value>bare text is a string</value>", Value("bare text is a string")},
        {"<value><base64>\nAAEC\nAwQ=\n</base64></value>", Value(Data{0, 1, 2, 3, 4})},
        {"<value><dateTime.iso8601>2024-01-02T03:04:05Z</dateTime.iso8601></value>",
         Value(Date::fromUnix(1704164645))},
        {"<value><dateTime.iso8601>20240102T03:04:05</dateTime.iso8601></value>",
         Value(Date::fromUnix(1704164645))},
        {"<value><struct><member><name>a</name><value><i4>1</i4></value></member>"
         "</struct></value>",
         Value(Dictionary{{"a", 1}})},
    };
    for (const Case& c : cases) {
        XmlRpcReply reply = XmlRpcCodec::decodeResponse(response(c.xml));
        ASSERT_TRUE(reply.succeeded()) << c.xml << ": " << reply.message;
        EXPECT_EQ(reply.result, c.expected) << c.xml;
    }
}

TEST(XmlRpcCodec, RefusesMalformedAndHostileReplies) {
    // A million elements opened under one value checks that element nesting is bounded, not only
    // the nesting of values.
    std::string tooDeepElements = response("<value>");
    for (int i = 0; i < 1'000'000; ++i) tooDeepElements += "<x>";

    std::string deepArrays;
    // kMaxDepth + 1 nested arrays, one level deeper than the round trip allows.
    for (int i = 0; i < XmlRpcCodec::kMaxDepth + 1; ++i) deepArrays += "<value><array><data>";
    deepArrays += "<value><i4>1</i4></value>";
    for (int i = 0; i < XmlRpcCodec::kMaxDepth + 1; ++i) deepArrays += "</data></array></value>";

    // Nested entity definitions that refer to one another inside a DTD: the decoder must fail on
    // this document instead of reading the string.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<methodResponse><params><param><value><string>&c;</string></value></param></params>"
        "</methodResponse>";

    struct Case {
        const char* name;
        std::string xml;
    };
    const Case cases[] = {
        {"Empty", ""},
        {"NotXml", "Service Unavailable"},
        {"HtmlPage", "<html><body><h1>502 Bad Gateway</h1></body></html>"},
        {"Truncated", response("<value><struct><member><name>a</name><value>1</value></member>"
                               "</struct></value>")
                          .substr(0, 140)},
        {"UnclosedTag", "<methodResponse><params"},
        {"ACallNotAResponse",
         "<?xml version=\"1.0\"?><methodCall><methodName>x</methodName>"
         "<params></params></methodCall>"},
        {"EntityExpansion", laughs},
        {"MillionNestedElements", tooDeepElements},
        {"ValuesTooDeep", response(deepArrays)},
        {"IntOverflow", response("<value><int>99999999999</int></value>")},
        {"ImpossibleDate",
         response("<value><dateTime.iso8601>20241340T25:61:00</dateTime.iso8601></value>")},
        {"UnknownType", response("<value><matrix>1</matrix></value>")},
        {"FaultWithoutCode",
         "<?xml version=\"1.0\"?><methodResponse><fault><value><struct>"
         "</struct></value></fault></methodResponse>"},
    };
    // Every case must fail with a message; if one is read instead, the assertion prints what came
    // back.
    for (const Case& c : cases) {
        XmlRpcReply reply = XmlRpcCodec::decodeResponse(c.xml);
        EXPECT_TRUE(reply.failed()) << c.name << " was read as " << reply.result.describe();
        EXPECT_FALSE(reply.message.empty()) << c.name;
    }
}

TEST(XmlRpcCodec, RefusesADocumentOverTheSizeCap) {
    const std::string xml = *XmlRpcCodec::encodeResponse(Value(std::string(5000, 'x')));
    // The second argument caps the input size: the exact document length passes, and one byte less
    // fails with a message that mentions exceeds. decodeCall takes its cap as the third argument,
    // after the error pointer.
    EXPECT_TRUE(XmlRpcCodec::decodeResponse(xml, xml.size()).succeeded());
    XmlRpcReply reply = XmlRpcCodec::decodeResponse(xml, xml.size() - 1);
    EXPECT_TRUE(reply.failed());
    EXPECT_NE(reply.message.find("exceeds"), std::string::npos) << reply.message;
    EXPECT_FALSE(XmlRpcCodec::decodeCall(*XmlRpcCodec::encodeCall("m", {}), nullptr, 10));
}

TEST(XmlRpcCodec, ReadsRepliesLargerThanTheLibraryDefaultLimit) {
    // xmlrpc-c turns away documents over 512 KB unless told otherwise; content packages
    // and save games are larger than that.
    const Value big(Data(2u << 20, 0x5a));
    XmlRpcReply reply = XmlRpcCodec::decodeResponse(*XmlRpcCodec::encodeResponse(big));
    ASSERT_TRUE(reply.succeeded()) << reply.message;
    EXPECT_EQ(reply.result, big);
}

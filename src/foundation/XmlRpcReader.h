#pragma once
// The quick reader of XML-RPC replies: the plain XML that servers write, parsed in place
// with pugixml straight into Values, with no copy through xmlrpc-c's own values.
//
// It reads exactly what xmlrpc-c reads, and only what it is sure of: a reply in UTF-8 with
// at most an XML declaration before its one root element, the element names of XML-RPC
// without attributes, text with the five named entities and character references, and
// no comments, CDATA sections, processing instructions or document type. Anything else,
// and every reply xmlrpc-c would refuse, is left to the codec's path through the library,
// which gives the same answer as before with the library's own reason. The one refusal
// made here is an <i8> that is not a 64-bit integer, which makes that library version
// crash while it words its reason.

#include <optional>
#include <string_view>

#include "foundation/XmlRpcCodec.h"

namespace boutique::XmlRpcReader {

// The result or fault of a reply that has passed the codec's screening (size cap,
// document type, nesting), or nothing when the library has to read it.
std::optional<XmlRpcReply> readResponse(std::string_view xml);

}  // namespace boutique::XmlRpcReader

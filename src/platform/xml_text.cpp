// Project texts written as the editor wrote them, after a check that needs no document tree: a
// project of hundreds of megabytes costs little more than its own text.
#include <expat.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/xml.h"
#include "platform/xml_encoding.h"

namespace platform {
namespace {

// Pieces small enough that the parser never holds more than one of them, whatever the project's size.
constexpr std::size_t kPieceBytes = 1 << 20;

struct ExpatParser {
  // The text is UTF-8 whatever its declaration names: the declared encoding is only the file's.
  ExpatParser() : parser(XML_ParserCreate("UTF-8")) {}
  ~ExpatParser() {
    if (parser) XML_ParserFree(parser);
  }
  ExpatParser(const ExpatParser&) = delete;
  ExpatParser& operator=(const ExpatParser&) = delete;
  XML_Parser parser;
};

// An entity's declaration stops the parse before the entity can be used: a chain of entities each
// defined by the previous one sends the library's expansion as deep as the chain, past the end of the
// stack, and no project of the editor declares any.
void XMLCALL refuseEntity(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                          const XML_Char*, const XML_Char*, const XML_Char*) {
  auto* parser = static_cast<XML_Parser>(userData);
  XML_StopParser(parser, XML_FALSE);
}

// Expat with no other handlers reads the text as a stream and keeps no tree: it answers only whether
// the text is one well-formed document (attributes unique, comments, references and characters as
// XML allows them) that declares no entity. Nothing when it is; otherwise where and why it is not.
std::optional<std::string> formError(std::string_view text) {
  ExpatParser expat;
  if (!expat.parser) throw VbError(vbOutOfMemory);
  XML_SetUserData(expat.parser, expat.parser);
  XML_SetEntityDeclHandler(expat.parser, refuseEntity);
  do {
    const std::string_view piece = text.substr(0, kPieceBytes);
    text.remove_prefix(piece.size());
    const int last = text.empty() ? XML_TRUE : XML_FALSE;
    if (XML_Parse(expat.parser, piece.data(), static_cast<int>(piece.size()), last) != XML_STATUS_OK) {
      const XML_Error code = XML_GetErrorCode(expat.parser);
      return "line " + std::to_string(XML_GetCurrentLineNumber(expat.parser)) + ": " +
             (code == XML_ERROR_ABORTED ? "it declares an entity" : XML_ErrorString(code));
    }
  } while (!text.empty());
  return std::nullopt;
}

}  // namespace

bool isWellFormedXml(std::string_view text) { return !formError(text); }

void writeXmlText(const std::string& path, std::string_view utf8Text) {
  if (const std::optional<std::string> error = formError(utf8Text)) {
    throw VbError(vbInvalidProcedureCall, "The document is not well-formed (" + *error + ")");
  }
  if (declaredEncodingIsUtf8(utf8Text)) return writeFileAtomically(path, utf8Text);
  writeFileAtomically(path, encodeDeclaredEncoding(utf8Text));
}

}  // namespace platform

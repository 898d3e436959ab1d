// XML documents as the system uses them: load, select by XPath, read and edit, save. Over pugixml.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace platform {

class XmlNode {
 public:
  XmlNode();
  explicit XmlNode(const pugi::xml_node& node);
  ~XmlNode();
  XmlNode(const XmlNode& other);
  XmlNode& operator=(const XmlNode& other);

  bool isNull() const;
  bool isElement() const;
  std::string name() const;
  // The name without its namespace prefix ("svg:g" gives "g").
  std::string localName() const;
  // All text below the node, as MSXML's text property gives it.
  std::string text() const;
  void setText(const std::string& text);
  // The attribute's value, or nothing when the node has no such attribute.
  std::optional<std::string> attribute(const std::string& name) const;
  void setAttribute(const std::string& name, const std::string& value);
  // The value of the attribute at this position (0 = first), or nothing when there is none.
  std::optional<std::string> attributeAt(std::size_t index) const;
  std::vector<XmlNode> children() const;  // element children
  std::vector<XmlNode> childNodes() const;  // every child node (elements, text, ...), in order
  XmlNode firstChild() const;  // the first child node of any kind; null when there is none
  XmlNode appendElement(const std::string& name);
  // Appends a deep copy of `source`, which may belong to another document; answers the copy.
  XmlNode appendCopy(const XmlNode& source);
  // Puts a deep copy of `source` (of any document) in this node's place; answers the copy.
  XmlNode replaceWithCopy(const XmlNode& source);
  void remove();  // removes this node from its parent

  // XPath selection relative to this node. A malformed path throws error 5; a null node error 91.
  std::vector<XmlNode> selectNodes(const std::string& xpath) const;
  XmlNode selectSingleNode(const std::string& xpath) const;

  // The "bin.base64" data type: the node's text decoded, or bytes encoded into it.
  std::string base64Value() const;
  void setBase64Value(const std::string& bytes);

 private:
  std::unique_ptr<pugi::xml_node> node_;
};

// What a load keeps: the data (elements, attributes, text) of a document the system reads, or every
// node as written (comments, processing instructions, DOCTYPE, white space) of one it writes back.
enum class XmlKeep { Data, Everything };

class XmlDocument {
 public:
  explicit XmlDocument(XmlKeep keep = XmlKeep::Data);
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Replace the content; false (document left empty) when the file is missing or malformed. A file
  // is read in the encoding its declaration names; a text is UTF-8, and one holding a NUL character
  // is not well-formed. A document nested deeper than 1000 levels, or a file over 64 MiB, is no
  // document the program keeps: it counts as malformed.
  bool load(const std::string& path);
  bool loadXML(const std::string& text);
  // Writes the document in the encoding its declaration names (writeFileAtomically): failures throw,
  // an existing file is replaced whole or not at all. No declaration is added. A document holding what
  // XML cannot (a control character but tab and line ends, bytes that are not UTF-8) writes nothing:
  // error 5.
  void save(const std::string& path) const;
  std::string xml() const;  // UTF-8

  bool isEmpty() const;
  // The document element; null when the document is empty.
  XmlNode documentElement() const;
  XmlNode createRoot(const std::string& name);
  std::vector<XmlNode> selectNodes(const std::string& xpath) const;
  XmlNode selectSingleNode(const std::string& xpath) const;

 private:
  bool parse(const std::string& text, bool detectEncoding);

  XmlKeep keep_;
  std::unique_ptr<pugi::xml_document> doc_;
};

// Writes an XML text the program keeps without reading it (a project) exactly as it was written:
// references and line ends stay as they are. The text is checked first: one that is not well-formed,
// or that declares entities, writes nothing (error 5). Bytes in the encoding the declaration names,
// as save does.
void writeXmlText(const std::string& path, std::string_view utf8Text);
// Whether a UTF-8 text is one well-formed XML document, as a conforming parser judges it (one root
// element, tags that close in order, unique quoted attributes, no NUL), that declares no entity
// (expanding them is how a text makes a parser recurse past its stack or run for ever).
bool isWellFormedXml(std::string_view text);
// A value for an attribute in either quotes: markup characters, both quotes, and tab and line ends,
// which a reader would turn into blanks, as references.
std::string escapedAttribute(std::string_view value);

std::string base64Encode(const std::string& bytes);
// Decodes Base64 text, skipping white space; invalid text throws error 5.
std::string base64Decode(const std::string& text);

}  // namespace platform

/*
 * Wraps pugixml nodes and documents in XmlNode and XmlDocument, turning a null node into
 * vbObjectVariableNotSet and a bad request into vbInvalidProcedureCall. A load reads the file's
 * bytes, decodes them from their declared encoding where it can, and parses them with a depth
 * check, so a failed load always leaves the document empty. A save goes through xml(), which
 * escapes a copy by hand, and then through writeXmlText, which checks the text and encodes it.
 * Each tree walk here loops by parent links instead of recursing. An XmlNode is a handle into a
 * tree its XmlDocument owns, and a copied XmlNode points at the same node.
 */
#include "platform/xml.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <pugixml.hpp>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/xml_encoding.h"

namespace platform {
namespace {

// The null check comes first because an empty handle cannot run a query, and pugixml's XPath
// errors become error 5 with the library's message.
std::vector<XmlNode> select(const pugi::xml_node& from, const std::string& xpath) {
  if (!from) throw VbError(vbObjectVariableNotSet);
  pugi::xpath_node_set found;
  try {
    found = from.select_nodes(xpath.c_str());
  } catch (const pugi::xpath_exception& e) {
    throw VbError(vbInvalidProcedureCall, e.what());
  }
  std::vector<XmlNode> nodes;
  for (const auto& hit : found) {
    // A hit that is an attribute carries no node, so only node hits are kept.
    if (hit.node()) nodes.emplace_back(hit.node());
  }
  return nodes;
}

// The walks below climb back through parents instead of recursing: a file chooses how deep its
// elements nest, and must not choose how deep the program's stack goes.

void collectText(const pugi::xml_node& root, std::string& out) {
  // Visits nodes in document order but descends only into elements, so only pcdata and cdata text
  // is appended. For example, <a>x<b>y</b><!--c-->z</a> gives "xyz".
  pugi::xml_node node = root.first_child();
  while (node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) out += node.value();
    if (node.type() == pugi::node_element && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    if (node == root) return;
    node = node.next_sibling();
  }
}

// Removes `node` with everything below it, leaves first: the parser's own removal descends into
// every level at once.
void removeSubtree(pugi::xml_node node) {
  // Each step descends to the deepest last child, removes that childless node and moves to its
  // parent. For a node with children c1 and c2, c2 goes first, then c1, then the node itself.
  pugi::xml_node at = node;
  while (true) {
    while (at.last_child()) at = at.last_child();
    // Tested before the removal, because `at` no longer names a node in the tree afterwards.
    const bool last = at == node;
    pugi::xml_node parent = at.parent();
    parent.remove_child(at);
    if (last) return;
    at = parent;
  }
}

// Deeper than any document the program keeps: such a file is damaged.
constexpr int kMaxDepth = 1000;
// Larger than any document the program reads: such a file is damaged.
constexpr long long kMaxReadBytes = 64LL * 1024 * 1024;

// Depth rises only when the walk enters a node that has children, so leaves never count against
// the limit. The answer is true as soon as the count passes the limit, without walking the rest.
bool deeperThan(const pugi::xml_node& root, int limit) {
  int depth = 0;
  pugi::xml_node node = root.first_child();
  while (node) {
    if (node.first_child()) {
      if (++depth > limit) return true;
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) {
      node = node.parent();
      // Each climb undoes one descent, so depth always equals the number of open ancestors below
      // root.
      --depth;
    }
    if (node == root) return false;
    node = node.next_sibling();
  }
  return false;
}

// Tab, line feed or carriage return as the parser writes a reference: "&#" and two digits.
void appendReference(std::string& out, char c) {
  // Two digits are enough for tab (9), line feed (10) and carriage return (13). '\r' gives "&#13;"
  // and a tab gives "&#09;".
  const int code = static_cast<unsigned char>(c);
  out += "&#";
  out += static_cast<char>('0' + code / 10);
  out += static_cast<char>('0' + code % 10);
  out += ';';
}

// Text content: markup characters, and the carriage return, which a reader would take for a line
// feed. Any other control character stays as it is: XML holds none, and the save refuses it.
std::string escapedText(std::string_view text) {
  // Quotes are left alone because they need no escaping in element text.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': appendReference(out, c); break;
      default: out += c;
    }
  }
  return out;
}


// Only text inside elements holds what the program wrote; white space between the document's
// top-level nodes is layout.
bool isElementText(const pugi::xml_node& node) {
  // CDATA nodes fail this test, so they are written unescaped, which their content requires.
  return node.type() == pugi::node_pcdata && node.parent().type() == pugi::node_element;
}

// Unlike collectText, this calls visit on every node of any type in preorder, before going into
// its children.
template <class Visit>
void forEachNode(const pugi::xml_node& root, Visit&& visit) {
  pugi::xml_node node = root.first_child();
  while (node) {
    visit(node);
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    if (node == root) return;
    node = node.next_sibling();
  }
}

// Escapes values in place, so it must run only on a fresh copy: a second pass would escape the "&"
// of every reference again.
void escapeEveryValue(const pugi::xml_node& root) {
  forEachNode(root, [](pugi::xml_node node) {
    if (isElementText(node)) node.set_value(escapedText(node.value()).c_str());
    // A node without attributes gives an empty range here.
    for (pugi::xml_attribute attr : node.attributes()) attr.set_value(escapedAttribute(attr.value()).c_str());
  });
}

}  // namespace

// The handle sits in a heap allocation so that the header needs no pugixml types. A default-built
// node is null.
XmlNode::XmlNode() : node_(std::make_unique<pugi::xml_node>()) {}
XmlNode::XmlNode(const pugi::xml_node& node) : node_(std::make_unique<pugi::xml_node>(node)) {}
XmlNode::~XmlNode() = default;
XmlNode::XmlNode(const XmlNode& other) : node_(std::make_unique<pugi::xml_node>(*other.node_)) {}
// Copies the handle into the existing allocation; both XmlNodes then refer to one node in the
// tree.
XmlNode& XmlNode::operator=(const XmlNode& other) {
  *node_ = *other.node_;
  return *this;
}

bool XmlNode::isNull() const { return !*node_; }

std::string XmlNode::name() const {
  if (isNull()) throw VbError(vbObjectVariableNotSet);
  return node_->name();
}

// Needs no null check: a null handle has pugi::node_null as its type, so the answer is false.
bool XmlNode::isElement() const { return node_->type() == pugi::node_element; }

// Only the first colon splits the name, so "a:b:c" gives "b:c".
std::string XmlNode::localName() const {
  std::string qualified = name();
  std::size_t colon = qualified.find(':');
  return colon == std::string::npos ? qualified : qualified.substr(colon + 1);
}

std::string XmlNode::text() const {
  if (isNull()) throw VbError(vbObjectVariableNotSet);
  std::string out;
  collectText(*node_, out);
  return out;
}

// Every child goes, elements included, and one text node takes their place. Empty text still
// leaves one empty text node.
void XmlNode::setText(const std::string& text) {
  if (isNull()) throw VbError(vbObjectVariableNotSet);
  while (node_->first_child()) removeSubtree(node_->first_child());
  node_->append_child(pugi::node_pcdata).set_value(text.c_str());
}

std::optional<std::string> XmlNode::attribute(const std::string& name) const {
  if (isNull()) throw VbError(vbObjectVariableNotSet);
  pugi::xml_attribute attr = node_->attribute(name.c_str());
  if (!attr) return std::nullopt;
  return std::string(attr.value());
}

// An existing attribute keeps its position among the others; a new one is appended last.
void XmlNode::setAttribute(const std::string& name, const std::string& value) {
  if (isNull()) throw VbError(vbObjectVariableNotSet);
  pugi::xml_attribute attr = node_->attribute(name.c_str());
  if (!attr) attr = node_->append_attribute(name.c_str());
  attr.set_value(value.c_str());
}

// A linear walk that counts the index down once per attribute, so position 0 is the first
// attribute.
std::optional<std::string> XmlNode::attributeAt(std::size_t index) const {
  if (isNull()) throw VbError(vbObjectVariableNotSet);
  for (pugi::xml_attribute attr : node_->attributes()) {
    if (index-- == 0) return std::string(attr.value());
  }
  return std::nullopt;
}

std::vector<XmlNode> XmlNode::children() const {
  if (isNull()) throw VbError(vbObjectVariableNotSet);
  std::vector<XmlNode> out;
  for (auto child : node_->children()) {
    if (child.type() == pugi::node_element) out.emplace_back(child);
  }
  return out;
}

std::vector<XmlNode> XmlNode::childNodes() const {
  if (isNull()) throw VbError(vbObjectVariableNotSet);
  std::vector<XmlNode> out;
  for (auto child : node_->children()) out.emplace_back(child);
  return out;
}

XmlNode XmlNode::firstChild() const {
  if (isNull()) throw VbError(vbObjectVariableNotSet);
  return XmlNode(node_->first_child());
}

// pugixml answers a null node when this node cannot take a child of the source's type, for example
// a text node. That case becomes error 5.
XmlNode XmlNode::appendCopy(const XmlNode& source) {
  if (isNull() || source.isNull()) throw VbError(vbObjectVariableNotSet);
  pugi::xml_node copy = node_->append_copy(*source.node_);
  if (!copy) throw VbError(vbInvalidProcedureCall, "The node cannot take this child");
  return XmlNode(copy);
}

XmlNode XmlNode::replaceWithCopy(const XmlNode& source) {
  if (isNull() || source.isNull()) throw VbError(vbObjectVariableNotSet);
  pugi::xml_node parent = node_->parent();
  // The document node itself has no parent, so it cannot be replaced.
  if (!parent) throw VbError(vbInvalidProcedureCall, "The node has no parent");
  // The copy goes in before the old node so that it takes the same position. The old node is
  // removed only after the copy exists, so a failure leaves the tree unchanged.
  pugi::xml_node copy = parent.insert_copy_before(*source.node_, *node_);
  if (!copy) throw VbError(vbInvalidProcedureCall, "The node cannot take this child");
  removeSubtree(*node_);
  *node_ = copy;
  return XmlNode(copy);
}

XmlNode XmlNode::appendElement(const std::string& name) {
  if (isNull()) throw VbError(vbObjectVariableNotSet);
  return XmlNode(node_->append_child(name.c_str()));
}

void XmlNode::remove() {
  if (isNull()) throw VbError(vbObjectVariableNotSet);
  removeSubtree(*node_);
  *node_ = pugi::xml_node();
}

std::vector<XmlNode> XmlNode::selectNodes(const std::string& xpath) const { return select(*node_, xpath); }

XmlNode XmlNode::selectSingleNode(const std::string& xpath) const {
  auto nodes = selectNodes(xpath);
  return nodes.empty() ? XmlNode() : nodes.front();
}

std::string XmlNode::base64Value() const { return base64Decode(text()); }
void XmlNode::setBase64Value(const std::string& bytes) { setText(base64Encode(bytes)); }

XmlDocument::XmlDocument(XmlKeep keep) : keep_(keep), doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;

// Each parse first empties the document, so any failure leaves the document empty.
bool XmlDocument::parse(const std::string& text, bool detectEncoding) {
  doc_->reset();
  // Everything keeps comments, processing instructions, DOCTYPE and white-space-only text. Data
  // still keeps the declaration so that save can find the encoding it names.
  const unsigned options = keep_ == XmlKeep::Everything ? pugi::parse_full | pugi::parse_ws_pcdata
                                                        : pugi::parse_default | pugi::parse_declaration;
  // Detection is asked for only when load could not decode the bytes itself; loadXML text is
  // always UTF-8.
  const pugi::xml_encoding encoding = detectEncoding ? pugi::encoding_auto : pugi::encoding_utf8;
  pugi::xml_parse_result result = doc_->load_buffer(text.data(), text.size(), options, encoding);
  // A parse that yields no element also counts as a failure.
  if (!result || !doc_->document_element() || deeperThan(*doc_, kMaxDepth)) {
    doc_->reset();
    return false;
  }
  return true;
}

bool XmlDocument::load(const std::string& path) {
  doc_->reset();
  // The size is checked before anything is read, so an oversized file is never loaded into memory.
  if (!fileExists(path) || fileLength(path) > kMaxReadBytes) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Text decoded from its declared encoding is already UTF-8. Otherwise the raw bytes go to the
  // parser, which detects a byte-order mark or UTF-16 by itself.
  if (std::optional<std::string> text = decodeDeclaredEncoding(bytes)) return parse(*text, false);
  return parse(bytes, true);
}

bool XmlDocument::loadXML(const std::string& text) {
  // The parser would stop at a NUL and keep the text before it as the whole document.
  if (text.find('\0') != std::string::npos) {
    doc_->reset();
    return false;
  }
  return parse(text, false);
}

std::string XmlDocument::xml() const {
  // The parser writes a carriage return in text as it stands, and every reader takes it for a line
  // feed; as a reference it reads back as itself. The text is escaped here, as the parser would and
  // with that one addition, in a copy written without the parser's own escaping.
  std::ostringstream out;
  pugi::xml_document copy;
  // reset with a document argument makes a deep copy, so doc_ is never changed by the escaping
  // below.
  copy.reset(*doc_);
  escapeEveryValue(copy);
  // format_raw writes no indentation, so the "\t" indent is never used. format_no_declaration adds
  // none, but a declaration already in the tree is still written.
  copy.save(out, "\t", pugi::format_raw | pugi::format_no_declaration | pugi::format_no_escapes, pugi::encoding_utf8);
  return out.str();
}

void XmlDocument::save(const std::string& path) const {
  if (isEmpty()) throw VbError(vbInvalidProcedureCall, "The document is empty");
  // Checked as any other reader will read it: a text XML cannot hold (a control character, bytes
  // that are not UTF-8) is refused, never written as a reference no reader takes.
  writeXmlText(path, xml());
}

bool XmlDocument::isEmpty() const { return !doc_->document_element(); }

XmlNode XmlDocument::documentElement() const { return XmlNode(doc_->document_element()); }

XmlNode XmlDocument::createRoot(const std::string& name) {
  // The reset discards the whole previous tree, its declaration included.
  doc_->reset();
  return XmlNode(doc_->append_child(name.c_str()));
}

std::vector<XmlNode> XmlDocument::selectNodes(const std::string& xpath) const { return select(*doc_, xpath); }

XmlNode XmlDocument::selectSingleNode(const std::string& xpath) const {
  auto nodes = selectNodes(xpath);
  return nodes.empty() ? XmlNode() : nodes.front();
}

// Full groups of three bytes give four characters each. A remainder of one or two bytes is padded
// with "=". For example, "Ma" gives v = 0x4D6100, which becomes "TWE=". Empty input gives "".
std::string base64Encode(const std::string& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += alphabet[(v >> s) & 0x3F];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += alphabet[(v >> 18) & 0x3F];
    out += alphabet[(v >> 12) & 0x3F];
    out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 0x3F] : '=';
    out += '=';
  }
  return out;
}

// buffer collects six bits per character, and bits counts those not yet emitted, which stays below
// 8 after each step. High bits lost to the shift have always been emitted already.
std::string base64Decode(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  bool padding = false;
  for (char c : text) {
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    int v = value(c);
    // Any data character after "=" is refused, and so is any character outside the alphabet.
    if (v < 0 || padding) throw VbError(vbInvalidProcedureCall, "Invalid Base64 text");
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  // Leftover bits shorter than a byte are dropped. In "TWE=", two zero bits remain after 0x4D and
  // 0x61 have been emitted.
  return out;
}

// Both quotes are escaped, so the value fits either quote style. Tab and line ends become
// references because a reader would normalise them to spaces.
std::string escapedAttribute(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t':
      case '\n':
      case '\r': appendReference(out, c); break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace platform

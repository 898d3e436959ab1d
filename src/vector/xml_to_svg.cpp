/*
 * Builds one SVG file from a logo's XML. CreateSVG walks the top-level children of the source that
 * SetStage loaded and hands each kind to its Add method, which turns entries into elements and
 * queues them through NodeInList, kept sorted by stacking value. Shape and clip-art entries reuse
 * the group of an SVG file on disk, whose document is held in shapeDocuments_, while lines and
 * texts are built in xmlBuilt_. NodesInSVGXML appends copies of the queued elements to the
 * template's root in queue order, and the saved file is then rewritten without empty
 * default-namespace declarations. SetStage must run before CreateSVG.
 */
#include "vector/xml_to_svg.h"

#include <limits>
#include <optional>
#include <regex>

#include "common/error_log.h"
#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace emblemora {
namespace {

using platform::XmlNode;

// MSXML writes an empty default-namespace declaration on elements taken into a namespaced tree;
// shape files saved that way carry it, and the output must not.
constexpr const char* kEmptyNamespace = "xmlns=\"\"";

// A required attribute of a logo entry; a missing one fails the entry.
std::string required(const XmlNode& entry, const std::string& name) {
  // An attribute that is present but empty still counts as present; only an absent one throws,
  // with the object-not-set error number.
  std::optional<std::string> value = entry.attribute(name);
  if (!value) throw platform::VbError(platform::vbObjectVariableNotSet, "Missing attribute " + name);
  return *value;
}

// Replaces the text of an attribute that must already be there.
void replaceAttributeText(XmlNode& element, const std::string& name, const std::string& value) {
  // A null element fails the same way as a missing attribute, so setAttribute never adds a new
  // attribute here: the copied path must already carry fill, stroke and stroke-width.
  if (element.isNull() || !element.attribute(name)) {
    throw platform::VbError(platform::vbObjectVariableNotSet, "Missing attribute " + name);
  }
  element.setAttribute(name, value);
}

// The name is looked up with selectSingleNode relative to parent, so a plain name matches a direct
// child; a miss throws instead of handing back a null node.
XmlNode requiredChild(const XmlNode& parent, const std::string& name) {
  XmlNode child = parent.selectSingleNode(name);
  if (child.isNull()) throw platform::VbError(platform::vbObjectVariableNotSet, "Missing element " + name);
  return child;
}

// The editor writes colours as 0xRRGGBB.
std::string colour(const std::string& text) { return platform::replaceAll(text, "0x", "#"); }

// The editor's scales are percentages; SVG wants factors.
std::string factor(const std::string& percent) { return platform::generalNumberText(platform::toDouble(percent) / 100); }

// Example: xscale "150" and yscale "50" give "scale(1.5,0.5)".
std::string scalePart(const XmlNode& line) {
  return "scale(" + factor(required(line, "xscale")) + "," + factor(required(line, "yscale")) + ")";
}

// The positions go into the transform exactly as written, with no conversion.
std::string translatePart(const XmlNode& line) {
  return "translate(" + required(line, "xpos") + "," + required(line, "ypos") + ")";
}

std::string rotatePart(const XmlNode& line) { return "rotate(" + required(line, "rotation") + ")"; }

// A group leaving its shape file keeps the prefixed namespace declarations of the file's root element
// (inkscape:, sodipodi:, xlink: ...): without them its prefixed names are unbound in the output, and
// every namespace-aware reader, Batik among them, refuses the whole file.
void keepNamespaceDeclarations(const std::string& shapeText, const XmlNode& shapeRoot, XmlNode& group) {
  // The pattern finds every "xmlns:prefix=" anywhere in the raw text. A prefix is copied only when
  // the root element itself declares it, because the URI is read from the root's attributes, and
  // one the group already declares is left as it is, so repeated matches add nothing.
  static const std::regex kDeclaration(R"(xmlns:([A-Za-z_][A-Za-z0-9._-]*)\s*=)");
  for (auto it = std::sregex_iterator(shapeText.begin(), shapeText.end(), kDeclaration); it != std::sregex_iterator();
       ++it) {
    const std::string name = "xmlns:" + (*it)[1].str();
    std::optional<std::string> uri = shapeRoot.attribute(name);
    if (uri && !group.attribute(name)) group.setAttribute(name, *uri);
  }
}

// The shape file's name with its extension (whatever its length) traded for "svg" in its last three characters.
std::string svgTwin(const std::string& path) {
  // Anything shorter than three characters cannot hold the swapped part; an empty path, as
  // getSWFPath leaves it when its own lookup failed, ends here. Example:
  // "Shapes/Graphics/star.swf" becomes "Shapes/Graphics/star.svg".
  if (path.size() < 3) throw platform::VbError(platform::vbInvalidProcedureCall, "No shape file");
  return path.substr(0, path.size() - 3) + "svg";
}

}  // namespace

clsXMLToSVG::clsXMLToSVG(App& app) : app_(app) {}

void clsXMLToSVG::SetStage(const std::string& xml, const std::string& shapeFolder, const std::string& third,
                           const std::string& name) {
  // Every step runs inside logAndLeave: a failure is logged under this tag and the remaining steps
  // are skipped, so a missing template also leaves the source XML unloaded.
  logAndLeave(app_, "clsXMLToSVG\\SetStage", [&] {
    strShapeFolder = shapeFolder;
    strThird = third;
    strOutName = name;
    xmlSvg.loadXML(platform::readAnsiFile(app_.state.AppPath + "/SvgTemplate.xml"));
    xmlSource.loadXML(xml);
  });
}

bool clsXMLToSVG::CreateSVG() {
  // Stays false unless the lambda reaches its last step: an early return with nothing queued, or
  // any throw caught and logged by logAndLeave, both leave it false.
  bool written = false;
  logAndLeave(app_, "clsXMLToSVG\\CreateSVG", [&] {
    // The queue and the documents its nodes belong to are reset together, because the queued group
    // nodes live in the shape documents being dropped.
    intNodeCount = 0;
    arrNodes.clear();
    arrZOrder.clear();
    shapeDocuments_.clear();
    // A fresh "built" root holds this run's line and text elements until NodesInSVGXML copies them
    // into the template.
    xmlBuilt_.createRoot("built");

    // Only the root's direct children are dispatched, by local name, so a namespace prefix does
    // not change the match; any other name adds nothing.
    for (const XmlNode& node : xmlSource.documentElement().childNodes()) {
      const std::string name = node.localName();
      // Graphic entries are clip art ("L") and shape entries are shapes ("S"); the kind picks the
      // folder in getSWFPath.
      if (name == "GraphicNode") AddSWF(node, "L");
      else if (name == "ShapeNode") AddSWF(node, "S");
      else if (name == "TextNode") AddTextNode(node);
      else if (name == "LineNode") AddLine(node);
      else if (name == "ImageNode") AddImageNode(node);
    }
    // This returns from the lambda only: written stays false and no file is written, for instance
    // when every entry failed or the source held only images.
    if (intNodeCount == 0) return;

    // Saved, read back and written again: the empty declaration the file comment describes is
    // removed as text after the XML save, every occurrence of it.
    NodesInSVGXML();
    // With strOutName "logo" the file is AppPath/logo.svg, overwritten if present.
    const std::string path = app_.state.AppPath + "/" + strOutName + ".svg";
    xmlSvg.save(path);
    std::string text = platform::readAnsiFile(path);
    platform::writeAnsiFile(path, platform::replaceAll(text, kEmptyNamespace, ""));
    written = true;
  });
  return written;
}

void clsXMLToSVG::AddSWF(const XmlNode& container, const std::string& kind) {
  logAndLeave(app_, "XMLTOSVG\\AddSWF", [&] {
    // Each child of the container is one entry. A failure in any step ends this whole loop through
    // the trap, so entries after a bad one in the same container are not converted, while other
    // containers still are.
    for (const XmlNode& entry : container.childNodes()) {
      const std::string path = svgTwin(getSWFPath(entry, kind));
      auto shape = std::make_unique<platform::XmlDocument>();
      // The empty declaration is removed before parsing, and the same cleaned text is later
      // scanned for namespace declarations.
      const std::string shapeText = platform::replaceAll(platform::readAnsiFile(path), kEmptyNamespace, "");
      shape->loadXML(shapeText);
      // Only the first g under the shape file's root is used.
      XmlNode group = requiredChild(shape->documentElement(), "g");

      // The styled copy is taken before the group itself changes.
      platform::XmlDocument scratch;
      // The copy goes into a scratch document. The group then takes position and size while the
      // copy takes rotation and scale, so the copy's transform ends up nested inside the group's
      // translate.
      XmlNode styled = scratch.createRoot("copy").appendCopy(group);

      group.setAttribute("width", required(entry, "width"));
      group.setAttribute("height", required(entry, "height"));
      group.setAttribute("transform", translatePart(entry));
      keepNamespaceDeclarations(shapeText, shape->documentElement(), group);
      styled.setAttribute("transform", rotatePart(entry) + " " + scalePart(entry));

      // Only the first path child of the copy is recoloured and loses its stroke; other paths keep
      // the file's own style.
      XmlNode firstPath = requiredChild(styled, "path");
      replaceAttributeText(firstPath, "fill", colour(required(entry, "fill")));
      replaceAttributeText(firstPath, "stroke", "none");
      replaceAttributeText(firstPath, "stroke-width", "0");

      // The copy takes the place of the group's first child, not of the whole group; an empty
      // group throws because there is nothing to replace.
      XmlNode firstChild = group.firstChild();
      if (firstChild.isNull()) throw platform::VbError(platform::vbObjectVariableNotSet, "Empty shape group");
      firstChild.replaceWithCopy(styled);

      // Read last, so a missing or bad zorder leaves the converted group unqueued and ends the
      // loop.
      const std::int16_t zOrder = platform::toInteger(required(entry, "zorder"));
      // The document must outlive the queue: the group node belongs to it until NodesInSVGXML
      // copies it out.
      shapeDocuments_.push_back(std::move(shape));
      NodeInList(group, zOrder);
    }
  });
}

std::string clsXMLToSVG::getSWFPath(const XmlNode& entry, const std::string& kind) {
  std::string path;
  logAndLeave(app_, "XMLTOSVG\\getSWFPath", [&] {
    // The swf element's text is the file name. A failure here is logged under this method's own
    // tag and leaves path empty, which svgTwin then rejects.
    const std::string swf = requiredChild(entry, "swf").text();
    // Example: shapeFolder "/data/" with Category "animals" and swf "cat.swf" gives
    // "/data/cliparts/animals/cat.swf".
    if (kind == "S") path = strShapeFolder + "Shapes/Graphics/" + swf;
    else if (kind == "L") path = strShapeFolder + "cliparts/" + required(entry, "Category") + "/" + swf;
  });
  return path;
}

void clsXMLToSVG::AddLine(const XmlNode& container) {
  logAndLeave(app_, "XMLTOSVG\\AddLine", [&] {
    for (const XmlNode& entry : container.childNodes()) {
      // The element is appended to the built root at once, so one that fails halfway stays there
      // but is never queued and never reaches the output.
      XmlNode line = xmlBuilt_.documentElement().appendElement("line");
      // Coordinates are copied unchanged, and the editor's strokewidth attribute supplies SVG's
      // stroke-width.
      for (const char* name : {"x1", "x2", "y1", "y2"}) line.setAttribute(name, required(entry, name));
      line.setAttribute("stroke", colour(required(entry, "stroke")));
      line.setAttribute("stroke-width", required(entry, "strokewidth"));
      NodeInList(line, platform::toInteger(required(entry, "zorder")));
    }
  });
}

void clsXMLToSVG::AddTextNode(const XmlNode& container) {
  logAndLeave(app_, "XMLTOSVG\\AddTextNode", [&] {
    for (const XmlNode& entry : container.childNodes()) {
      // Children other than Effects and Node are skipped.
      for (const XmlNode& child : entry.childNodes()) {
        const std::string name = child.localName();
        // The stacking value belongs to the text entry and is read for each of its parts.
        if (name == "Effects") AddEffectText(child, platform::toInteger(required(entry, "zorder")));
        else if (name == "Node") AddNodeText(child, platform::toInteger(required(entry, "zorder")));
      }
    }
  });
}

void clsXMLToSVG::AddEffectText(const XmlNode& element, std::int16_t zOrder) {
  logAndLeave(app_, "XMLTOSVG\\AddEffectText", [&] {
    for (const XmlNode& line : element.childNodes()) {
      // Effect lines list translate, scale, rotate, while node lines list translate, rotate,
      // scale. SVG applies the rightmost entry first, so with an uneven scale the two kinds of
      // text come out differently.
      std::string transform = translatePart(line) + " " + scalePart(line) + " " + rotatePart(line);
      // All lines of one element share the entry's stacking value, so the stable insertion keeps
      // them in document order among themselves.
      NodeInList(textGroup(line, transform), zOrder);
    }
  });
}

void clsXMLToSVG::AddNodeText(const XmlNode& element, std::int16_t zOrder) {
  logAndLeave(app_, "clsXMLTOSVG\\AddNodeText", [&] {
    for (const XmlNode& line : element.childNodes()) {
      std::string transform = translatePart(line) + " " + rotatePart(line) + " " + scalePart(line);
      NodeInList(textGroup(line, transform), zOrder);
    }
  });
}

XmlNode clsXMLToSVG::textGroup(const XmlNode& line, const std::string& transform) {
  XmlNode group = xmlBuilt_.documentElement().appendElement("g");
  group.setAttribute("transform", transform);
  XmlNode text = group.appendElement("text");
  text.setAttribute("dx", required(line, "dx"));
  text.setAttribute("dy", required(line, "dy"));
  // Example: fill "0x112233", fontSize "12" and font "Arial" give "fill:#112233; font-size:12;
  // font-family:Arial;".
  text.setAttribute("style", "fill:" + colour(required(line, "fill")) + "; font-size:" + required(line, "fontSize") +
                                 "; font-family:" + required(line, "font") + ";");
  // The line element's whole text content becomes the text of the SVG text element.
  text.setText(line.text());
  return group;
}

// Pictures placed in the logo have no vector form; they are left out of the SVG.
void clsXMLToSVG::AddImageNode(const XmlNode& container) { (void)container; }

void clsXMLToSVG::NodeInList(const XmlNode& element, std::int16_t zOrder) {
  logAndLeave(app_, "clsXMLTOSVG\\NodeInList", [&] {
    // The count is 16-bit: once 32767 elements are queued, the next one throws Overflow and is not
    // queued.
    if (intNodeCount == std::numeric_limits<std::int16_t>::max()) throw platform::VbError(platform::vbOverflow);
    // Stable insertion: an equal stacking value goes after the ones already queued.
    std::size_t at = 0;
    while (at < arrZOrder.size() && arrZOrder[at] <= zOrder) ++at;
    // Example: with stacking values {1,3,3} queued, a new 3 goes to index 3 and a new 2 to index
    // 1. Both vectors take the same index, so values stay paired with their elements.
    arrNodes.insert(arrNodes.begin() + static_cast<std::ptrdiff_t>(at), element);
    arrZOrder.insert(arrZOrder.begin() + static_cast<std::ptrdiff_t>(at), zOrder);
    ++intNodeCount;
  });
}

void clsXMLToSVG::NodesInSVGXML() {
  logAndLeave(app_, "clsXMLToSVG\\NodesInSVGXML", [&] {
    XmlNode root = xmlSvg.documentElement();
    // Copies go in queue order, so the element with the highest stacking value is appended last
    // and is drawn on top.
    for (const XmlNode& element : arrNodes) root.appendCopy(element);
  });
}

}  // namespace emblemora

// Converts a logo described in XML (clip-art graphics, shapes, lines, texts) into one SVG file beside
// the program: every converted element goes, in stacking order, under the root of "SvgTemplate.xml".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/app.h"
#include "platform/xml.h"

namespace emblemora {

class clsXMLToSVG {
 public:
  explicit clsXMLToSVG(App& app);

  // Loads the template and the logo XML; `shapeFolder` ends in "/" and holds "cliparts/" and
  // "Shapes/Graphics/"; the result will be AppPath/`name`.svg. `third` is kept, not used.
  void SetStage(const std::string& xml, const std::string& shapeFolder, const std::string& third,
                const std::string& name);
  // Converts and writes the file. False when nothing was converted or the file could not be written.
  bool CreateSVG();

 private:
  void AddSWF(const platform::XmlNode& container, const std::string& kind);
  std::string getSWFPath(const platform::XmlNode& entry, const std::string& kind);
  void AddLine(const platform::XmlNode& container);
  void AddTextNode(const platform::XmlNode& container);
  void AddEffectText(const platform::XmlNode& element, std::int16_t zOrder);
  void AddNodeText(const platform::XmlNode& element, std::int16_t zOrder);
  void AddImageNode(const platform::XmlNode& container);
  void NodeInList(const platform::XmlNode& element, std::int16_t zOrder);
  void NodesInSVGXML();

  // One text line: a group with the given transform holding the styled text.
  platform::XmlNode textGroup(const platform::XmlNode& line, const std::string& transform);

  App& app_;
  platform::XmlDocument xmlSource;
  platform::XmlDocument xmlSvg;
  std::string strShapeFolder;
  std::string strThird;
  std::string strOutName;
  std::vector<platform::XmlNode> arrNodes;  // converted elements in stacking order
  std::vector<std::int16_t> arrZOrder;      // their stacking values, never decreasing
  std::int16_t intNodeCount = 0;

  // The documents the queued elements live in until they are appended: the shape files read, and
  // one document in which the line and text elements are built.
  std::vector<std::unique_ptr<platform::XmlDocument>> shapeDocuments_;
  platform::XmlDocument xmlBuilt_;
};

}  // namespace emblemora

// Clip-art keywords: the editor adds a keyword to an item of its clip-art library; the host writes
// it into every keyword list of the item's category that holds the item.
#include "common/message_boxes.h"
#include "mainwindow/frm_main.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace emblemora {

namespace {

struct KeywordRequest {
  std::string category, item, keyword;
};

// "category æ item æ keyword"; the keyword keeps any further separators.
KeywordRequest keywordRequestOf(const std::string& arguments) {
  const std::string_view separator = platform::kFieldSeparator;
  std::size_t first = arguments.find(separator);
  std::size_t second = first == std::string::npos ? first : arguments.find(separator, first + separator.size());
  if (second == std::string::npos) {
    throw platform::VbError(platform::vbSubscriptOutOfRange, "The keyword request needs three fields");
  }
  return {arguments.substr(0, first), arguments.substr(first + separator.size(), second - first - separator.size()),
          arguments.substr(second + separator.size())};
}

std::string baseName(const platform::XmlNode& node) {
  std::string name = node.name();
  std::size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// The category's index entries; an element without attributes names no category.
bool namesCategory(const platform::XmlNode& node, const std::string& category) {
  if (baseName(node) != "Category") return false;
  std::optional<std::string> name = node.attributeAt(0);
  return name && *name == category;
}

// The first item of the list whose name (its first child's text) is `item`; an item without
// children names nothing.
platform::XmlNode findItem(const platform::XmlDocument& list, const std::string& item) {
  for (const platform::XmlNode& entry : list.documentElement().children()) {
    std::vector<platform::XmlNode> fields = entry.children();
    if (!fields.empty() && fields[0].text() == item) return entry;
  }
  return platform::XmlNode();
}

}  // namespace

void frmMain::AddClipArtKeyword(std::string& arguments) {
  const KeywordRequest request = keywordRequestOf(arguments);
  const std::string& appPath = app_.state.AppPath;
  strBasePath = appPath.substr(0, appPath.rfind('/') + 1);
  const std::string dataFolder = strBasePath + "datasrc/";

  platform::XmlDocument index;
  index.load(dataFolder + "KV_Logos.xml");
  platform::XmlDocument list(platform::XmlKeep::Everything);
  for (const platform::XmlNode& category : index.documentElement().children()) {
    if (!namesCategory(category, request.category)) continue;
    for (const platform::XmlNode& listFile : category.children()) {
      const std::string path = dataFolder + "ClipArts/" + request.category + "/" + listFile.text();
      list.load(path);
      platform::XmlNode item = findItem(list, request.item);
      if (item.isNull()) continue;
      std::vector<platform::XmlNode> fields = item.children();
      if (fields.size() < 2) throw platform::VbError(platform::vbObjectVariableNotSet, "The item has no keyword list");
      const std::string keywords = fields[1].text();
      fields[1].setText(keywords.empty() ? request.keyword : keywords + "," + request.keyword);
      list.save(path);
      toFlash("result keyword", path);
      mdlForAll::Alert(app_, "Keyword has been added successfully.", this);
    }
  }
}

}  // namespace emblemora

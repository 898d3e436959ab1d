// Saving the logo as a template: the template list and the template's data file under the root of
// the program tree, then a JPEG thumbnail that the editor publishes through the publish paths.
#include <vector>

#include "common/busy_windows.h"
#include "mainwindow/frm_main.h"
#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "publishing/frm_save_logo.h"

namespace emblemora {

namespace {

// The template name becomes part of a file name: a folder separator would put the file elsewhere.
std::string templateFileStem(const std::string& name) {
  if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
    throw platform::VbError(platform::vbBadFileName);
  }
  return "cimg_" + name;
}

}  // namespace

void frmMain::SaveTemplateFiles(const std::string& arguments) {
  const std::vector<std::string> fields = platform::splitFields(arguments);
  // The root of the tree, whatever the picture import has appended to strBasePath.
  const std::string& appPath = app_.state.AppPath;
  const std::string root = appPath.substr(0, appPath.rfind('/') + 1);

  const std::string& listText = fields.at(1);
  const std::string stem = root + "flash/timages/" + templateFileStem(fields.at(2));
  const std::string list = root + "XML/en-US/LTemplate_XML.xml";
  const std::string listTwin = root + "XML/en-US/LTemplate_XML.txt";
  // The template's own file first and the list last, so the list never names a template whose file
  // could not be written. The list's twin is copied over it, so a text that cannot be stored leaves
  // the user's old list in place. The list is XML, stored in the encoding it declares.
  platform::writeAnsiFile(stem + ".lst", fields.at(0));
  platform::writeXmlText(listTwin, listText);
  platform::copyFile(listTwin, list, true);

  // The thumbnail's publish owns the target and the busy window: one still waiting ends first.
  app_.get<frmSaveLogo>().EndWaitingPublish();
  CallFromSaveAsTemplate = true;
  app_.state.strPublishTarget = stem + ".jpg";
  requestPicture("jpg");
  app_.get<frmWait>().show(false, nullptr);
}

}  // namespace emblemora

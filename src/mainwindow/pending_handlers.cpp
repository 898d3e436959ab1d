// Editor requests whose handlers belong to work not built yet. Each does nothing visible, so no
// request pretends to succeed; the editor gets no reply, as for a cancelled request.
#include "mainwindow/frm_main.h"

namespace emblemora {

// Will write the template list and its data file, then have the editor publish the thumbnail.
void frmMain::SaveTemplateFiles(const std::string&) {}

// Will clear the unsaved state, leave template mode and send "drawtemplate".
void frmMain::CallFromTemplate() {}

// Will copy a chosen picture into "LogoImages" and answer "resultimage".
void frmMain::BrowseImage() {}

// Will copy a chosen picture into "LogoImages" and answer "fillimageforobject".
void frmMain::BrowseObjectFillImage() {}

// Will copy a chosen picture into "LogoImages" and answer "fillimageforbackground".
void frmMain::BrowseBackgroundImage() {}

// Will crop and scale the picture with convert and answer "cropedimage".
void frmMain::SaveCropedImage(std::string&) {}

// Will add the keyword to the clip-art lists and answer "result keyword".
void frmMain::AddClipArtKeyword(std::string&) {}

// Will build the font library with swfmill, rewrite the user-font list and send "loaduserfonts".
void frmMain::importSelectedFont(std::string&) {}

// Will ask for the target, start the image generator and poll for its picture.
void frmMain::RequestImageGen(const std::string&) {}

}  // namespace emblemora

// ImageGen: draws a logo described in XML as a PNG, for the image-generator publish of the program
// beside it. Usage: ImageGen "input.xml,output.png,dpi,R,R,W,H" or "input.xml,output.png,size,w,h,W,H"
// (R dots per inch over the editor's W by H twips, or w by h pixels). On failure it writes no PNG and
// says why on its standard error.
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "common/app.h"
#include "platform/errors.h"
#include "platform/headless/headless_platform.h"
#include "tools/imagegen/imagegen_render.h"
#include "tools/imagegen/imagegen_request.h"

namespace {

// The program folder: the host starts the generator from the folder it lives in itself.
std::string programFolder() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ImageGen input.xml,output.png,dpi|size,a,b,editorWidth,editorHeight\n";
    return 2;
  }
  try {
    const imagegen::Request request = imagegen::parseRequest(argv[1]);
    // The generator shows nothing: the logic runs on the backend that needs no display.
    platform::headless::HeadlessPlatform platform;
    emblemora::App app(platform);
    app.state.AppPath = programFolder();
    imagegen::renderLogo(app, request);
    return 0;
  } catch (const platform::VbError& error) {
    std::cerr << "ImageGen: " << error.description() << "\n";
  } catch (const std::exception& error) {
    std::cerr << "ImageGen: " << error.what() << "\n";
  }
  return 1;
}

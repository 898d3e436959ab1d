# The ready-to-run program tree, build/tree/: the root of strBasePath with the program folder
# Emblemora/ (AppPath) below it, assembled from data/ and the executable.
#
# Included from the top CMakeLists.txt, this file defines the target `program_tree`. Run as a script
# (cmake -P, at build time) it assembles the tree in TREE from DATA and the built programs.

if(CMAKE_SCRIPT_MODE_FILE)
  # Folders the program expects, whether or not data/ has anything in them.
  set(tree_folders
    flash flash/timages datasrc datasrc/ClipArts LogoImages XML/en-US
    Emblemora Emblemora/Xml Emblemora/Images Emblemora/bin Emblemora/bin/KvEPS Emblemora/working
    Emblemora/SWF Emblemora/templates Emblemora/Shapes/Graphics Emblemora/cliparts)
  foreach(folder IN LISTS tree_folders)
    file(MAKE_DIRECTORY "${TREE}/${folder}")
  endforeach()

  # Copy a file unless the tree's copy is newer: the running program rewrites some of them
  # (App.Config, the template and font lists), and a rebuild must not undo its changes.
  function(copy_unless_changed source destination_folder)
    get_filename_component(name "${source}" NAME)
    if("${source}" IS_NEWER_THAN "${destination_folder}/${name}")
      file(COPY "${source}" DESTINATION "${destination_folder}")
    endif()
  endfunction()

  file(GLOB_RECURSE data_files RELATIVE "${DATA}" "${DATA}/*")
  foreach(relative IN LISTS data_files)
    get_filename_component(folder "${TREE}/${relative}" DIRECTORY)
    copy_unless_changed("${DATA}/${relative}" "${folder}")
  endforeach()

  if(PROGRAM)
    copy_unless_changed("${PROGRAM}" "${TREE}/Emblemora")
  endif()
  # The virtual printer's installer in the program folder, the backend it installs in printer/.
  if(PRINTER_INSTALLER)
    copy_unless_changed("${PRINTER_INSTALLER}" "${TREE}/Emblemora")
    file(MAKE_DIRECTORY "${TREE}/Emblemora/printer")
    if("${PRINTER_BACKEND}" IS_NEWER_THAN "${TREE}/Emblemora/printer/emblemora")
      file(COPY_FILE "${PRINTER_BACKEND}" "${TREE}/Emblemora/printer/emblemora")
    endif()
  endif()
  if(IMAGEGEN)
    copy_unless_changed("${IMAGEGEN}" "${TREE}/Emblemora")
  endif()
  return()
endif()

set(EMBLEMORA_TREE_DIR "${CMAKE_BINARY_DIR}/tree" CACHE PATH "Where the build assembles the program tree")

# Defined at the end of the top directory, once the program's targets are known.
function(emblemora_define_program_tree)
  add_custom_target(program_tree ALL
    COMMAND "${CMAKE_COMMAND}" "-DDATA=${CMAKE_SOURCE_DIR}/data" "-DTREE=${EMBLEMORA_TREE_DIR}"
            "-DPROGRAM=$<TARGET_FILE:emblemora>"
            "-DPRINTER_INSTALLER=$<TARGET_FILE:EmblemoraPrinter>"
            "-DPRINTER_BACKEND=$<TARGET_FILE:emblemora_cups_backend>"
            "-DIMAGEGEN=$<TARGET_FILE:ImageGen>"
            -P "${CMAKE_SOURCE_DIR}/cmake/program_tree.cmake"
    COMMENT "Assembling the program tree in ${EMBLEMORA_TREE_DIR}"
    VERBATIM)
  add_dependencies(program_tree emblemora EmblemoraPrinter emblemora_cups_backend ImageGen)
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL emblemora_define_program_tree)

# What `make install` (cmake --install) puts under the prefix, and what the .deb holds:
#   bin/                                   the five programs
#   share/man/man1, man5/                  their manual pages, compressed (gzip -9n)
#   share/bash-completion/completions/     the one completion file, under each program's name
#   share/doc/vantora-suite/               README.md, changelog.gz, copyright
# A manual page or the completion file not in the source tree is left out, not an error.
include(GNUInstallDirs)

set(vtr_installed_programs portprog mobprog engterm radiosim vtrconfig)
set(vtr_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/vantora-suite)
# Directories made by the install as Debian wants them, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS ${vtr_installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# gzip -9n: no name and no time stamp in the header, so the same page gives the same bytes.
find_program(VTR_GZIP gzip REQUIRED)
set(vtr_gz_dir ${CMAKE_BINARY_DIR}/install-gz)
set(vtr_gz_files)
function(vtr_install_gz source destination)
  get_filename_component(name ${source} NAME)
  set(gz ${vtr_gz_dir}/${name}.gz)
  add_custom_command(OUTPUT ${gz} COMMAND ${CMAKE_COMMAND} -E make_directory ${vtr_gz_dir}
                     COMMAND ${VTR_GZIP} -9n -c ${source} > ${gz}
                     DEPENDS ${source} VERBATIM)
  install(FILES ${gz} DESTINATION ${destination})
  set(vtr_gz_files ${vtr_gz_files} ${gz} PARENT_SCOPE)
endfunction()

# Every page by name: a page that goes missing stops the build instead of leaving the package
# without it.
set(vtr_man_pages apps/main/portprog.1 apps/main/mobprog.1 apps/main/engterm.1 tools/radiosim.1
    tools/vtrconfig.1 program/site.cfg.5)
list(TRANSFORM vtr_man_pages PREPEND ${CMAKE_SOURCE_DIR}/)
foreach(page ${vtr_man_pages})
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "Manual page ${page} is missing")
  endif()
  string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${page})
  vtr_install_gz(${page} ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

vtr_install_gz(${CMAKE_SOURCE_DIR}/packaging/changelog ${vtr_doc_dir})
install(FILES README.md packaging/copyright DESTINATION ${vtr_doc_dir})

file(GLOB vtr_completion CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/completion/vantora.bash)
if(vtr_completion)
  foreach(program ${vtr_installed_programs})
    install(FILES ${vtr_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
            RENAME ${program})
  endforeach()
endif()

# Everything the install takes from the build: `cmake --build <dir> --target vtr_installable`
# builds no more than that.
add_custom_target(vtr_installable ALL DEPENDS ${vtr_gz_files})
add_dependencies(vtr_installable ${vtr_installed_programs})

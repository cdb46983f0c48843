# Run by cpack after it made a package (CPACK_POST_BUILD_SCRIPTS): writes a .tar.gz or a .zip
# again with its members in name order, each dated SOURCE_DATE_EPOCH, without owner names or
# numbers and without the time stamps of the local system, so that the archive's bytes depend
# on its content alone. The Debian packages come out so already.
set(epoch $ENV{SOURCE_DATE_EPOCH})
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.(tar\\.gz|zip)$")
    continue()
  endif()
  set(tree ${package}.members)
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package} WORKING_DIRECTORY ${tree}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${package})
  # Modes as the owner's, without write access for others, whatever the umask did on the way.
  execute_process(COMMAND chmod -R u+rw,go=u-w . WORKING_DIRECTORY ${tree}
                  COMMAND_ERROR_IS_FATAL ANY)
  if(package MATCHES "\\.tar\\.gz$")
    # GNU tar: members sorted by name, owned by 0:0, dated with the commit; gzip without the
    # archive's name or time.
    file(GLOB top_members LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
    execute_process(
      COMMAND tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
              --mtime=@${epoch} --directory=${tree} ${top_members}
      COMMAND gzip -9 -n
      OUTPUT_FILE ${package}
      COMMAND_ERROR_IS_FATAL ANY)
  else()
    # Info-ZIP keeps DOS times in local time: each member is dated with the commit in UTC, and
    # -X leaves out the extra fields (Unix owners and times). Files alone, in name order.
    execute_process(COMMAND find . -exec touch -h -d @${epoch} {} +
                    WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE members LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/*)
    list(SORT members)
    string(REPLACE ";" "\n" member_lines "${members}")
    file(WRITE ${package}.list "${member_lines}\n")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -D -9 -q ${package} -@
      INPUT_FILE ${package}.list
      WORKING_DIRECTORY ${tree}
      COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${package}.list)
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()

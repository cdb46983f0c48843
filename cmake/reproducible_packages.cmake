# Every package `cpack` makes is the same, byte for byte, from every clean build of one commit,
# wherever and whenever it runs: the programs and pages inside are (no debug information, pages
# and changelogs dated with the release, gzip without name or time), and cpack_per_generator.cmake
# dates every member with the commit (SOURCE_DATE_EPOCH), which the Debian packages take as they
# are made and cpack_normalize_archive.cmake applies to the .tar.gz and the .zip, written again
# with their members in name order and without owners.
set(CPACK_SKELMAR_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_SKELMAR_RELEASE_EPOCH ${SKELMAR_RELEASE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_per_generator.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack_normalize_archive.cmake)

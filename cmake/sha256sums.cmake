# Run by cpack when it has made the archive and before it copies it into CPACK_PACKAGE_DIRECTORY
# (CPACK_POST_BUILD_SCRIPTS; CPACK_PACKAGE_FILES name the archives where cpack made them).
# SHA256SUMS in that folder then lists every release archive there, by name: the ones just made
# and those already there (the other package preset's, made into the same folder), in the
# format that `sha256sum -c SHA256SUMS` checks: the digest, two spaces, the file's name.
set(folder ${CPACK_PACKAGE_DIRECTORY})
file(GLOB names RELATIVE ${folder}
     ${folder}/${CPACK_PACKAGE_NAME}-*.zip ${folder}/${CPACK_PACKAGE_NAME}-*.tar.gz)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${package} NAME)
    list(APPEND names ${name})
    set(made_${name} ${package})
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)

set(text "")
foreach(name IN LISTS names)
    if(DEFINED made_${name})
        file(SHA256 ${made_${name}} digest)
    else()
        file(SHA256 ${folder}/${name} digest)
    endif()
    string(APPEND text "${digest}  ${name}\n")
endforeach()
# Written beside and renamed over it, so that the file is never seen half written.
file(MAKE_DIRECTORY ${folder})
file(WRITE ${folder}/SHA256SUMS.new "${text}")
file(RENAME ${folder}/SHA256SUMS.new ${folder}/SHA256SUMS)
message(STATUS "${folder}/SHA256SUMS lists ${names}")

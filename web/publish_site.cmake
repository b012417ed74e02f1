# Publishes this version of the page into SITE: the module's two files under
# content-hashed names (a name then always means the same bytes, so one page
# load can never pair one version's glue with another's module, and a
# browser may keep them for good), the page pointing at them, and the
# service worker that keeps this version for offline use.
#
#   cmake -DPAGE=index.html -DGLUE=coincidenze.js -DWASM=coincidenze.wasm
#         -DSITE=folder -DKEPT=names -DTEMPLATE=sw.js.in -P publish_site.cmake
#
# KEPT: the other files of SITE the worker keeps (manifest, icon). SITE's
# manifest is rewritten to name its icons by their versioned names.

# First 16 hex digits of the file's SHA-256: 64 bits, no collision between
# versions of one page in practice.
function(hashed_name content stem extension out)
    string(SHA256 digest "${content}")
    string(SUBSTRING "${digest}" 0 16 digest)
    set(${out} "${stem}.${digest}.${extension}" PARENT_SCOPE)
endfunction()

# Replaces the one reference `from` in `text` with `to`; a build whose glue
# or page names the file otherwise (or twice) must fail, not ship a page
# that cannot find its module.
function(replace_once variable from to)
    string(FIND "${${variable}}" "${from}" first)
    string(FIND "${${variable}}" "${from}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "expected ${from} once in ${variable}")
    endif()
    string(REPLACE "${from}" "${to}" replaced "${${variable}}")
    set(${variable} "${replaced}" PARENT_SCOPE)
endfunction()

file(SHA256 ${WASM} wasm_digest)
string(SUBSTRING "${wasm_digest}" 0 16 wasm_digest)
set(wasm_name "coincidenze.${wasm_digest}.wasm")

file(READ ${GLUE} glue)
replace_once(glue "\"coincidenze.wasm\"" "\"${wasm_name}\"")
hashed_name("${glue}" coincidenze js glue_name)

file(READ ${PAGE} page)
replace_once(page "\"coincidenze.wasm\"" "\"${wasm_name}\"")
replace_once(page "\"coincidenze.js\"" "\"${glue_name}\"")

# The other files keep their names from version to version (a manifest and
# its icons are found by them), so the page and the manifest ask for each
# by a URL that carries its content's digest, name?v=digest: an HTTP cache
# that a host's max-age fills, or an earlier version's worker, is keyed by
# the whole URL and never answers with an earlier version's copy. The
# manifest's icons first, then the page's names, the manifest's among them.
function(version_names variable)
    file(GLOB candidates RELATIVE ${SITE} ${SITE}/*.png ${SITE}/*.svg ${SITE}/*.webmanifest)
    foreach(name IN LISTS candidates)
        string(REPLACE "." "\\." pattern "${name}")
        if(NOT "${${variable}}" MATCHES "\"${pattern}(\\?v=[0-9a-f]*)?\"")
            continue()
        endif()
        file(SHA256 ${SITE}/${name} digest)
        string(SUBSTRING "${digest}" 0 16 digest)
        string(REGEX REPLACE "\"${pattern}(\\?v=[0-9a-f]*)?\"" "\"${name}?v=${digest}\""
            replaced "${${variable}}")
        set(${variable} "${replaced}")
    endforeach()
    set(${variable} "${${variable}}" PARENT_SCOPE)
endfunction()
file(READ ${SITE}/manifest.webmanifest manifest)
version_names(manifest)
file(WRITE ${SITE}/manifest.webmanifest "${manifest}")
version_names(page)

# Earlier versions' files leave the folder, so it (and the archive made of
# it) holds one version.
file(GLOB earlier ${SITE}/coincidenze.*.js ${SITE}/coincidenze.*.wasm)
list(REMOVE_ITEM earlier ${SITE}/${glue_name} ${SITE}/${wasm_name})
if(earlier)
    file(REMOVE ${earlier})
endif()
file(COPY_FILE ${WASM} ${SITE}/${wasm_name} ONLY_IF_DIFFERENT)
file(WRITE ${SITE}/${glue_name} "${glue}")
file(WRITE ${SITE}/index.html "${page}")

# The worker's cache is named after everything it keeps; it checks the page
# it fetches against PAGE_DIGEST, so it never keeps another version's page
# beside this version's files.
string(SHA256 PAGE_DIGEST "${page}")
# The kept files are asked for by their versioned names; the worker checks
# each against its digest too, since a server holds one version of them.
set(contents "${PAGE_DIGEST}\n${glue_name}\n${wasm_name}\n")
set(HASHED_FILES "'${glue_name}', '${wasm_name}'")
set(CHECKED_FILES "")
foreach(name IN LISTS KEPT)
    file(SHA256 ${SITE}/${name} digest)
    string(APPEND contents "${name} ${digest}\n")
    if(CHECKED_FILES)
        string(APPEND CHECKED_FILES ", ")
    endif()
    string(SUBSTRING "${digest}" 0 16 short)
    string(APPEND CHECKED_FILES "'${name}?v=${short}': '${digest}'")
endforeach()
# The worker without its comment lines, which only its readers need.
file(READ ${TEMPLATE} worker)
string(REGEX REPLACE "(^|\n) *//[^\n]*" "" worker "${worker}")
string(REGEX REPLACE "^\n+" "" worker "${worker}")
# The worker's own code is part of what the name covers: a new worker with
# the same files must not install into the cache the active one serves
# from, since a failed install deletes the cache it was filling.
string(APPEND contents "${worker}")
string(SHA256 VERSION "${contents}")
string(SUBSTRING "${VERSION}" 0 16 VERSION)
string(CONFIGURE "${worker}" worker @ONLY)
file(WRITE ${SITE}/sw.js "${worker}")

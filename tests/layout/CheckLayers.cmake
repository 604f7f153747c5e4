# Reads every project include line ("folder/...") of the layered folders and fails, naming file, line and target,
# when one reaches a folder its layer may not include. Bottom up: engine; util; host/platform (device, Java side,
# settings, crypto, overlay); resources and store (they ask each other for content and settings); protocol; toolkit;
# screens; host (the top, which may include anything below it).
cmake_minimum_required(VERSION 3.20)

set(allowed_engine engine)
set(allowed_util engine util)
set(allowed_host/platform engine util host/platform)
set(allowed_resources engine util host/platform resources store)
set(allowed_store engine util host/platform resources store)
set(allowed_protocol engine util host/platform resources store protocol)
set(allowed_toolkit engine util host/platform resources toolkit)
set(allowed_screens engine util host/platform resources store protocol toolkit screens)
set(allowed_host engine util host/platform host resources store protocol toolkit screens)
set(layers engine util host/platform resources store protocol toolkit screens host)

set(project_folders engine util host resources store protocol toolkit screens player devserver game tools tests
                    bench fuzz)

set(faults "")
foreach(layer ${layers})
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp
       ${SOURCE_DIR}/${layer}/*.pkg)
  foreach(file ${files})
    # host/ is the top layer only for what lies outside host/platform
    if(layer STREQUAL "host" AND file MATCHES "^host/platform/")
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t$]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" target "${line}")
      if(NOT target MATCHES "/")
        continue()  # a header beside the file or a generated one
      endif()
      string(REGEX MATCH "^[^/]+" top "${target}")
      if(NOT top IN_LIST project_folders)
        continue()  # a system or third-party header
      endif()
      set(reached ${top})
      if(target MATCHES "^host/platform/")
        set(reached host/platform)
      endif()
      if(NOT reached IN_LIST allowed_${layer})
        string(REPLACE ";" ", " allowed_text "${allowed_${layer}}")
        string(APPEND faults "  ${file}: includes \"${target}\" (${layer} may include ${allowed_text})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that run against the layers:\n${faults}")
endif()

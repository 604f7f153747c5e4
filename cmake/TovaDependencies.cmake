# Every third-party library comes from Debian's packages (scripts/setup); each is an imported target here.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
if(TOVA_DESKTOP)
  find_package(GTest REQUIRED)
  find_package(benchmark QUIET)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)  # the devserver's plain SQLite
endif()

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET egl glesv2)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)

# tolua++ and lua-cjson ship static archives built for Lua 5.1; they link against LuaJIT's runtime.
find_program(TOLUAPP tolua++5.1 REQUIRED)
# The generator runs on the build machine; the libraries are the target's (CMAKE_LIBRARY_ARCHITECTURE, the
# compiler's multiarch folder).
find_library(TOLUAPP_LIB NAMES libtolua++5.1.a tolua++5.1 PATHS /usr/lib /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}
             REQUIRED)
find_library(LUA_CJSON_LIB NAMES liblua5.1-cjson.a PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib REQUIRED)
if(CMAKE_CROSSCOMPILING AND TOLUAPP_LIB MATCHES "^/usr/lib/[^/]+$")
  # /usr/lib holds the build machine's copy: the target's comes from TOVA_TARGET_EXTRA_ROOT (scripts/cross-test)
  message(FATAL_ERROR "tolua++: ${TOLUAPP_LIB} is the build machine's library; unpack the target's "
                      "libtolua++5.1-dev under TOVA_TARGET_EXTRA_ROOT")
endif()
find_path(TOLUAPP_INCLUDE tolua++.h REQUIRED)

# A JDK for libtova (JNI) and its JVM harness: jni.h, and from the same JDK javac and libjvm, so the harness's
# classes and VM match. Without one, both are left out. Debian names a JDK's folder after its architecture. A cross
# build takes the target's JDK when it is installed (its libjvm runs the harness under the emulator), else the build
# machine's headers alone (jni.h and jni_md.h are the same on every Linux architecture): libtova is built, the
# harness is not. javac is always the build machine's: class files run on any JVM.
set(tova_jdk_arches amd64)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(tova_jdk_arches arm64)
endif()
if(CMAKE_CROSSCOMPILING)
  list(APPEND tova_jdk_arches amd64)
endif()
unset(tova_jdk_include_paths)
foreach(arch ${tova_jdk_arches})
  list(APPEND tova_jdk_include_paths /usr/lib/jvm/java-17-openjdk-${arch}/include)
endforeach()
find_path(TOVA_JNI_INCLUDE jni.h PATHS ${tova_jdk_include_paths} /usr/lib/jvm/default-java/include
          NO_DEFAULT_PATH)
if(TOVA_JNI_INCLUDE)
  set(TOVA_JNI_INCLUDE_DIRS ${TOVA_JNI_INCLUDE} ${TOVA_JNI_INCLUDE}/linux)
  get_filename_component(TOVA_JDK_HOME ${TOVA_JNI_INCLUDE} DIRECTORY)
  if(CMAKE_CROSSCOMPILING)
    find_program(TOVA_JAVAC javac PATHS /usr/lib/jvm/java-17-openjdk-amd64/bin NO_DEFAULT_PATH)
  else()
    find_program(TOVA_JAVAC javac PATHS ${TOVA_JDK_HOME}/bin NO_DEFAULT_PATH)
  endif()
  list(GET tova_jdk_arches 0 tova_target_jdk_arch)
  if(TOVA_JDK_HOME MATCHES "-${tova_target_jdk_arch}$" OR NOT CMAKE_CROSSCOMPILING)
    # the harness's VM, and the java that runs a test which starts one (under the emulator when cross-compiled)
    find_library(TOVA_JVM_LIBRARY jvm PATHS ${TOVA_JDK_HOME}/lib/server NO_DEFAULT_PATH)
    find_program(TOVA_JAVA java PATHS ${TOVA_JDK_HOME}/bin NO_DEFAULT_PATH)
  else()
    message(STATUS "no ${tova_target_jdk_arch} JDK: libtova is built with ${TOVA_JDK_HOME}'s headers, "
                   "the JVM tests are skipped")
  endif()
else()
  message(STATUS "jni.h not found: libtova (JNI) is not built")
endif()

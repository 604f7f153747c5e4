# Build-time settings of the host. Each is a cache variable so a build can override it with -D.

# The key of the encrypted data files (scripts and level files), shared by the host's reader and tova-crypt.
# It is used byte for byte as a 256-bit AES key, so it must be 32 printable ASCII characters.
set(TOVA_DEFAULT_DATA_KEY "q7Rm2KxV9tLw4NbZ8cYs3HdF6pJg1UeA")
set(TOVA_DATA_KEY "${TOVA_DEFAULT_DATA_KEY}" CACHE STRING "Key of the encrypted data files (32 ASCII characters)")
string(LENGTH "${TOVA_DATA_KEY}" tova_data_key_length)
if(NOT tova_data_key_length EQUAL 32)
  message(FATAL_ERROR "TOVA_DATA_KEY must be exactly 32 characters long (it is the 256-bit AES key of the data "
                      "files); the given value has ${tova_data_key_length} bytes.")
endif()
string(REGEX MATCH "[^ -~]" tova_data_key_bad "${TOVA_DATA_KEY}")
if(NOT tova_data_key_bad STREQUAL "")
  message(FATAL_ERROR "TOVA_DATA_KEY must consist of printable ASCII characters only.")
endif()

# The game server's base URL; request names are appended to it, so it ends in "/". TOVA_SERVER overrides it at run
# time.
set(TOVA_SERVER_HOST "http://127.0.0.1:8080/tova/" CACHE STRING "Base URL of the game server")

# The resource server's root URL (resource lists, files, and on the desktop the simulated phone services); ends in
# "/". TOVA_RESOURCES overrides it at run time.
set(TOVA_RESOURCE_ROOT "http://127.0.0.1:8080/" CACHE STRING "Root URL of the resource server")

# LuaJIT runs precompiled chunks unchecked, so every loader takes source text only. A game that ships
# precompiled modules inside its encrypted data files (which only the holder of the key can write) may let
# aes_loader accept them.
option(TOVA_ENCRYPTED_BYTECODE "Let aes_loader load precompiled chunks from encrypted files" OFF)

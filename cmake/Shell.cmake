# Addresses of the maker's web service and the product-analytics key. The key stays out of the
# repository: it is given on the command line of the build that carries it.
set(VANTREL_WEB_DOMAIN "vantrel.app" CACHE STRING "The maker's web domain, as the About window names it")
set(VANTREL_HOME_PAGE "https://vantrel.app/" CACHE STRING "The maker's home page")
set(VANTREL_FEED_URL "https://vantrel.app/updates/appcast.xml" CACHE STRING "The update feed")
set(VANTREL_DOWNLOAD_PAGE "https://vantrel.app/download/" CACHE STRING "Where a newer build is offered")
set(VANTREL_PRIVACY_PAGE "https://vantrel.app/privacy/" CACHE STRING "The privacy policy")
set(VANTREL_REPORT_ENDPOINT "" CACHE STRING "Scheme and host of the report service (https); empty: no report leaves the computer")
set(VANTREL_CHANNEL "other" CACHE STRING "\"release\" in the build the maker releases; \"other\" in every other build")
set(VANTREL_ANALYTICS_KEY "" CACHE STRING "The product-analytics project key; empty in ordinary builds")
set(VANTREL_PRODUCT_ANALYTICS_ENDPOINT "" CACHE STRING "Scheme and host of the product-analytics service (https); empty: no product events leave the computer")
set(VANTREL_WEB_ANALYTICS_ENDPOINT "" CACHE STRING "Scheme and host of the web-analytics service (https); empty: no usage events leave the computer")
set(VANTREL_WEB_ANALYTICS_SITE "" CACHE STRING "The web-analytics site identifier")
set(VANTREL_WEB_ANALYTICS_HOST "" CACHE STRING "The host name the web-analytics events name")
configure_file(${CMAKE_SOURCE_DIR}/src/app/ShellConfig.h.in
               ${CMAKE_BINARY_DIR}/generated/ShellConfig.h @ONLY)

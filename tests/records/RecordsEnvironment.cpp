#include "records/StoreUnderTest.h"

// Stops the private PostgreSQL server when the test program ends.
static ::testing::Environment* const kPostgresEnvironment =
    ::testing::AddGlobalTestEnvironment(new ostrel::testing::PostgresEnvironment);

/*
 * Pins the exact SQL text that the table descriptors generate for UserInfo and ProductInfo. Both
 * tests fetch a descriptor with db::tableOf and hand its statements to expectStatements, which
 * compares them with literals, so a change in column order, quoting or spacing shows up here. No
 * database is opened. The second test also covers a condition built from a column name and a
 * value.
 */
#include <gtest/gtest.h>

#include "store/ProductInfo.h"
#include "store/Schema.h"
#include "store/UserInfo.h"
#include "store/db/Exception.h"

namespace {

struct Expected {
    // The tests fill these by position, so a new order here would compile and silently pair
    // statements with the wrong text.
    std::string create, drop, insert, update, find, query, erase;
};

// EXPECT rather than ASSERT lets one run report all the statements that differ.
void expectStatements(const db::TableSql& sql, const Expected& expected) {
    EXPECT_EQ(sql.create(), expected.create);
    EXPECT_EQ(sql.drop(), expected.drop);
    EXPECT_EQ(sql.insert(), expected.insert);
    EXPECT_EQ(sql.update(), expected.update);
    EXPECT_EQ(sql.find(), expected.find);
    EXPECT_EQ(sql.query(), expected.query);
    EXPECT_EQ(sql.erase(), expected.erase);
}

TEST(TableStatements, UserInfo) {
    const std::string select =
        R"(SELECT "UserInfo"."id", "UserInfo"."status", "UserInfo"."nickname", "UserInfo"."gender", )"
        R"("UserInfo"."area", "UserInfo"."life", "UserInfo"."coin", "UserInfo"."money", "UserInfo"."payTimes", )"
        R"("UserInfo"."updateTime" FROM "UserInfo")";
    // The placeholders follow the column order, except that UPDATE puts the key last: id is
    // parameter 1 of 10 in the INSERT and parameter 10 in the UPDATE. find is the query text plus
    // a WHERE on the key.
    expectStatements(db::tableOf<UserInfo>().sql(),
                     {
                         "CREATE TABLE \"UserInfo\" (\n"
                         "  \"id\" INTEGER NOT NULL PRIMARY KEY,\n"
                         "  \"status\" INTEGER NOT NULL,\n"
                         "  \"nickname\" TEXT NOT NULL,\n"
                         "  \"gender\" INTEGER NOT NULL,\n"
                         "  \"area\" TEXT NOT NULL,\n"
                         "  \"life\" INTEGER NOT NULL,\n"
                         "  \"coin\" INTEGER NOT NULL,\n"
                         "  \"money\" REAL,\n"
                         "  \"payTimes\" INTEGER NOT NULL,\n"
                         "  \"updateTime\" INTEGER NOT NULL)",
                         R"(DROP TABLE IF EXISTS "UserInfo")",
                         R"(INSERT INTO "UserInfo" ("id", "status", "nickname", "gender", "area", "life", "coin", )"
                         R"("money", "payTimes", "updateTime") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
                         R"(UPDATE "UserInfo" SET "status"=?, "nickname"=?, "gender"=?, "area"=?, "life"=?, )"
                         R"("coin"=?, "money"=?, "payTimes"=?, "updateTime"=? WHERE "id"=?)",
                         select + R"( WHERE "UserInfo"."id"=?)",
                         select,
                         R"(DELETE FROM "UserInfo" WHERE "id"=?)",
                     });
}

TEST(TableStatements, ProductInfoAndItsTypeCondition) {
    const std::string select =
        R"(SELECT "ProductInfo"."pid", "ProductInfo"."type", "ProductInfo"."price", "ProductInfo"."num" )"
        R"(FROM "ProductInfo")";
    const db::TableDescriptor<ProductInfo>& table = db::tableOf<ProductInfo>();
    // Same pattern with four columns: pid is bound first in the INSERT and fourth in the UPDATE,
    // after type, price and num.
    expectStatements(table.sql(), {
                                      "CREATE TABLE \"ProductInfo\" (\n"
                                      "  \"pid\" INTEGER NOT NULL PRIMARY KEY,\n"
                                      "  \"type\" INTEGER NOT NULL,\n"
                                      "  \"price\" REAL,\n"
                                      "  \"num\" INTEGER NOT NULL)",
                                      R"(DROP TABLE IF EXISTS "ProductInfo")",
                                      R"(INSERT INTO "ProductInfo" ("pid", "type", "price", "num") VALUES (?, ?, ?, ?))",
                                      R"(UPDATE "ProductInfo" SET "type"=?, "price"=?, "num"=? WHERE "pid"=?)",
                                      select + R"( WHERE "ProductInfo"."pid"=?)",
                                      select,
                                      R"(DELETE FROM "ProductInfo" WHERE "pid"=?)",
                                  });
    // The value stays out of the SQL text: the clause gets a question mark and 7 travels in
    // parameters.
    const db::Condition byType = table.where("type", "=", 7);
    EXPECT_EQ(byType.clause, R"(WHERE "ProductInfo"."type"=?)");
    // This has to be an ASSERT, since the next line indexes the first element.
    ASSERT_EQ(byType.parameters.size(), 1u);
    // The int 7 is held as int64_t; std::get would throw if the variant held another type.
    EXPECT_EQ(std::get<int64_t>(byType.parameters[0]), 7);
    // ProductInfo has no kind column, so the condition is refused while it is being built, before
    // a statement could use it.
    EXPECT_THROW(table.where("kind", "=", 7), db::Exception);
}

}  // namespace

#pragma once

// The entries an update or delete run changed and failed on; the run counts
// here, in the executor that started it, so each statement starts from zero.
class SqlRunCounts
{
public:
    int successCount() const { return m_successCount; }
    int errorCount() const { return m_errorCount; }
    void countSuccess() { ++m_successCount; }
    void countError() { ++m_errorCount; }

private:
    int m_successCount = 0;
    int m_errorCount = 0;
};

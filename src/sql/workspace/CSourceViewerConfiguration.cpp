/*
 * Maps a partition's content type to one of the scanners owned by the pane's CTextTools; both
 * kinds of quoted text share one scanner, and the returned reference is valid only as long as
 * those tools exist.
 */
#include "sql/workspace/CSourceViewerConfiguration.h"

#include "sql/workspace/ICPartitions.h"

ITokenScanner &CSourceViewerConfiguration::scannerFor(const QString &contentType) const
{
    if (contentType == ICPartitions::C_SINGLE_LINE_COMMENT)
        return fTextTools.getSinglelineCommentScanner();
    if (contentType == ICPartitions::C_MULTI_LINE_COMMENT)
        return fTextTools.getMultilineCommentScanner();
    if (contentType == ICPartitions::C_STRING || contentType == ICPartitions::C_CHARACTER)
        return fTextTools.getStringScanner();
    return fTextTools.getCCodeScanner();
}

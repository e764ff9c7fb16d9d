#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vellory::ml {

// One attribute of a graph node as the TF.js topology stores it.
struct AttrValue
{
    int64_t i = 0;
    double f = 0;
    bool b = false;
    std::string s;                 // decoded from base64
    std::vector<int64_t> ints;     // "list": {"i": [...]}
    std::vector<std::string> strings; // "list": {"s": [...]}, decoded
};

struct Node
{
    std::string name;
    std::string op;
    std::vector<int> inputs; // node indices, control inputs left out
    std::map<std::string, AttrValue> attrs;

    const AttrValue *attr(const std::string &key) const
    {
        auto it = attrs.find(key);
        return it == attrs.end() ? nullptr : &it->second;
    }
    int64_t attrInt(const std::string &key, int64_t fallback = 0) const
    {
        const AttrValue *a = attr(key);
        return a ? a->i : fallback;
    }
    std::string attrString(const std::string &key) const
    {
        const AttrValue *a = attr(key);
        return a ? a->s : std::string();
    }
    std::vector<int64_t> attrInts(const std::string &key) const
    {
        const AttrValue *a = attr(key);
        return a ? a->ints : std::vector<int64_t>();
    }
};

} // namespace vellory::ml
